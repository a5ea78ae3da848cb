/*
 * Checks the ID3v1 records written by the tag, editor and mass tag code against outside programs.
 * lame encodes a short tone, a record is written to it, and ffprobe's output is parsed into a map
 * that the tests compare with what was written. In the track test another tagger writes first,
 * then the editor, then the mass tag, all to the same file, so each check builds on the write
 * before it. A test is skipped where a program it asks for is missing.
 */
#ifdef _WIN32

#include <gtest/gtest.h>

TEST(CrossCheck, OnWindows)
{
    GTEST_SKIP() << "lame, ffprobe, id3v2 and mid3v2 are Linux programs started as processes";
}

#else

#include "batch/MassTag.h"
#include "browse/TagEditor.h"
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include "Processes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

using namespace tag;

namespace {

std::string run(const std::string& command) { return runCommand(command); }

bool have(const std::string& tool) { return haveProgram(tool); }

// Single quotes keep spaces and "$" from the shell; the path itself must hold no single quote.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Half a second of a 440 Hz tone, 16-bit mono, encoded by lame.
std::string makeTone(const TempDir& dir)
{
    std::string pcm;
    for (int i = 0; i < 22050; ++i) {
        // 22050 samples at 44100 a second make the half second. The peak of 8000 fits into 16
        // bits, and the low byte goes first, as --little-endian tells lame: 8000 is 0x1F40, stored
        // as 40 1F.
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>((s >> 8) & 0xFF);
    }
    writeBytes(dir.file("tone.raw"), pcm);
    const std::string mp3 = dir.file("tone.mp3");
    // The result is not looked at here; the tests assert that the file exists.
    run("lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m " + quoted(dir.file("tone.raw")) + " " +
        quoted(mp3) + " 2>&1");
    return mp3;
}

// The tags as ffprobe reads them, by name without the "TAG:".
std::map<std::string, std::string> probe(const std::string& mp3)
{
    const std::string probed = run("ffprobe -v error -show_entries format_tags -of default=noprint_wrappers=1 " +
                                   quoted(mp3));
    std::map<std::string, std::string> tags;
    std::size_t pos = 0;
    while (pos < probed.size()) {
        const std::size_t end = probed.find('\n', pos);
        const std::string line = probed.substr(pos, end - pos);
        const std::size_t eq = line.find('=');
        // In "TAG:title=Blue Sky" the first "=" is at 9, so the name is the 5 characters from 4
        // and the value starts at 10. A later "=" stays part of the value.
        if (eq != std::string::npos && line.rfind("TAG:", 0) == 0)
            tags[line.substr(4, eq - 4)] = line.substr(eq + 1);
        pos = end == std::string::npos ? probed.size() : end + 1;
    }
    return tags;
}

bool decodesCleanly(const std::string& mp3)
{
    // ffmpeg decodes everything and throws the result away. At this log level it prints only
    // errors, so empty output means a clean decode.
    return run("ffmpeg -v error -i " + quoted(mp3) + " -f null - 2>&1").empty();
}

} // namespace

TEST(CrossCheck, FfprobeReadsWhatWeWrote)
{
    if (!have("lame") || !have("ffprobe"))
        GTEST_SKIP() << "lame and ffprobe come with scripts/test";
    TempDir dir;
    const std::string mp3 = makeTone(dir);
    ASSERT_TRUE(std::filesystem::exists(mp3));

    TagFile file;
    ASSERT_TRUE(file.open(mp3, OpenMode::Append));
    ASSERT_TRUE(file.appendRecord(Record{"Blue Sky", "Nova", "Night Songs", "2001", "made by our tagger",
                                         genreNumber("Rock")}.render()));
    ASSERT_TRUE(file.close());

    auto tags = probe(mp3);
    EXPECT_EQ(tags["title"], "Blue Sky");
    EXPECT_EQ(tags["artist"], "Nova");
    EXPECT_EQ(tags["album"], "Night Songs");
    EXPECT_EQ(tags["date"], "2001");
    EXPECT_EQ(tags["comment"], "made by our tagger");
    EXPECT_EQ(tags["genre"], "Rock");
    // count is used because tags["track"] would itself insert an empty entry.
    EXPECT_EQ(tags.count("track"), 0u);

    // The audio still decodes cleanly with the record at its end.
    EXPECT_TRUE(decodesCleanly(mp3));
}

// A track number that another tagger stored in the record (ID3v1.1) is still
// there, for ffprobe too, after our editor and our mass tag wrote the file.
class TrackCrossCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(TrackCrossCheck, TrackSurvivesEditorWriteAndMassTag)
{
    const std::string tool = GetParam();
    for (const std::string& needed : {std::string("lame"), std::string("ffprobe"), tool}) {
        if (!have(needed))
            GTEST_SKIP() << needed << " is missing; scripts/test installs it";
    }
    TempDir dir;
    const std::string mp3 = makeTone(dir);
    ASSERT_TRUE(std::filesystem::exists(mp3));

    if (tool == "id3v2") {
        run("id3v2 --id3v1-only --track 7 --song Old --comment 'old note' " + quoted(mp3) + " 2>&1");
    } else {
        // mid3v2 only updates a record that is there, and adds an ID3v2 tag,
        // which goes again so that ffprobe reads the record alone.
        TagFile file;
        ASSERT_TRUE(file.open(mp3, OpenMode::Append));
        ASSERT_TRUE(file.appendRecord(Record{.title = "Old", .comment = "old note"}.render()));
        ASSERT_TRUE(file.close());
        run("mid3v2 --track 7 " + quoted(mp3) + " 2>&1");
        run("mid3v2 --delete-v2 " + quoted(mp3) + " 2>&1");
    }
    const std::string tagged = readBytes(mp3);
    ASSERT_GE(tagged.size(), 128u);
    ASSERT_EQ(tagged.substr(tagged.size() - 128, 3), "TAG") << tool << " wrote no record";
    // These are bytes 125 and 126 of the record, zero and then the track. The length 2 is needed,
    // as the string would otherwise end at the zero.
    ASSERT_EQ(tagged.substr(tagged.size() - 3, 2), std::string("\0\x07", 2)) << tool << " wrote no track";
    ASSERT_EQ(probe(mp3)["track"], "7");

    TagFile file;
    // The fields passed in carry no track, so the 7 has to come from the record already in the
    // file. The comment is short enough to leave its two bytes alone.
    ASSERT_EQ(browse::writeEditorTag(file, mp3, true, {"Blue Sky", "Nova", "Night Songs", "2001", "edited by us", 17})
                  .status,
              browse::WriteStatus::Written);
    auto tags = probe(mp3);
    EXPECT_EQ(tags["track"], "7");
    EXPECT_EQ(tags["title"], "Blue Sky");
    EXPECT_EQ(tags["comment"], "edited by us");
    // The same size shows that the record was overwritten in place and no second one appended.
    EXPECT_EQ(readBytes(mp3).size(), tagged.size());

    batch::MassTagSettings settings;
    settings.fields.artist = "Luna";
    // At 24 characters, this comment too ends before the track's bytes; one of 30 would cover
    // them.
    settings.fields.comment = "set for the whole folder";
    settings.setArtist = settings.setComment = true;
    EXPECT_TRUE(batch::massTagFile(mp3, batch::massTagPatch(settings)).counted);
    tags = probe(mp3);
    EXPECT_EQ(tags["track"], "7");
    EXPECT_EQ(tags["artist"], "Luna");
    EXPECT_EQ(tags["comment"], "set for the whole folder");
    EXPECT_EQ(tags["title"], "Blue Sky");
    EXPECT_TRUE(decodesCleanly(mp3));
}

INSTANTIATE_TEST_SUITE_P(Taggers, TrackCrossCheck, ::testing::Values("id3v2", "mid3v2"));

#endif
