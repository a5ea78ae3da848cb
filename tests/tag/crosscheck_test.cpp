/*
 * Has outside programs judge what the tagger writes. lame encodes a generated tone, TagFile
 * appends a rendered Record to the MP3, and the tags ffprobe lists are compared with the texts
 * that went in. ffmpeg then decodes the file and must report no error. The test is skipped where
 * lame or ffprobe is not installed.
 */
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

using namespace tag;

namespace {

// Returns what the command prints to standard output. Error output is included only where the
// command itself says 2>&1.
std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// The shell's own lookup answers through its exit status, 0 when the tool is found.
bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

} // namespace

TEST(CrossCheck, FfprobeReadsWhatWeWrote)
{
    if (!have("lame") || !have("ffprobe"))
        GTEST_SKIP() << "lame and ffprobe come with scripts/test";
    TempDir dir;

    // Half a second of a 440 Hz tone, 16-bit mono, encoded by lame.
    std::string pcm;
    for (int i = 0; i < 22050; ++i) {
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        // Low byte first, to match the --little-endian given to lame.
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>((s >> 8) & 0xFF);
    }
    writeBytes(dir.file("tone.raw"), pcm);
    const std::string mp3 = dir.file("tone.mp3");
    run("lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m '" + dir.file("tone.raw") + "' '" +
        mp3 + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(mp3));

    TagFile file;
    ASSERT_TRUE(file.open(mp3, OpenMode::Append));
    ASSERT_TRUE(file.appendRecord(Record{"Blue Sky", "Nova", "Night Songs", "2001", "made by our tagger",
                                         genreNumber("Rock")}.render()));
    ASSERT_TRUE(file.close());

    const std::string probed = run("ffprobe -v error -show_entries format_tags=title,artist,album,date,comment,genre "
                                   "-of default=noprint_wrappers=1 '" + mp3 + "'");
    std::map<std::string, std::string> tags;
    std::size_t pos = 0;
    while (pos < probed.size()) {
        const std::size_t end = probed.find('\n', pos);
        // Without a last newline, end - pos is a huge count, which substr cuts to what is left.
        const std::string line = probed.substr(pos, end - pos);
        // For "TAG:title=Blue Sky" eq is 9, so the key is the five characters from 4. Only the
        // first equals sign splits, so a value may hold more.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            tags[line.substr(4, eq - 4)] = line.substr(eq + 1); // drop "TAG:"
        pos = end == std::string::npos ? probed.size() : end + 1;
    }
    EXPECT_EQ(tags["title"], "Blue Sky");
    EXPECT_EQ(tags["artist"], "Nova");
    EXPECT_EQ(tags["album"], "Night Songs");
    EXPECT_EQ(tags["date"], "2001");
    EXPECT_EQ(tags["comment"], "made by our tagger");
    EXPECT_EQ(tags["genre"], "Rock");

    // The audio still decodes cleanly with the record at its end.
    EXPECT_EQ(run("ffmpeg -v error -i '" + mp3 + "' -f null - 2>&1"), "");
}
