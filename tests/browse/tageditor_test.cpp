/*
 * Writes the editor's fields into MP3 files and compares the whole file byte for byte with the
 * audio followed by a 128-byte record. The cases differ in what the file ends with and in the flag
 * that says whether a tag was shown for it. Together they hold the writer to three rules: a record
 * at the end is overwritten, a missing one is appended, and audio bytes are never touched. The
 * failing runs check the status, the open mode reported and that the file stays as it was.
 */
#include "browse/TagEditor.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using browse::WriteStatus;
using browse::writeEditorTag;

namespace {

const std::string kAudio(1000, '\xAA');

tag::Record novaFields()
{
    return {"Blue Sky", "Nova", "First", "2001", "demo", 17};
}

// The record expected for novaFields(), with each text filled up with blanks to its field's
// length. The two must be changed together.
std::string novaRecord()
{
    return RecordBuilder()
        .title("Blue Sky", ' ')
        .artist("Nova", ' ')
        .album("First", ' ')
        .year("2001", ' ')
        .comment("demo", ' ')
        .genre(17)
        .bytes();
}

} // namespace

TEST(WriteEditorTag, OverwritesExactlyTheLastRecord)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    // The old title and genre differ from the new ones, so that a byte left over from the old
    // record would show.
    writeBytes(path, kAudio + RecordBuilder().title("Old").genre(3).bytes());

    tag::TagFile file;
    const auto result = writeEditorTag(file, path, true, novaFields());
    EXPECT_EQ(result.status, WriteStatus::Written);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readBytes(path), kAudio + novaRecord());
}

TEST(WriteEditorTag, AppendsWhereTheFileHasNoTag)
{
    TempDir dir;
    // A file shorter than a record gets its tag after its bytes as well.
    for (const std::string& audio : {kAudio, std::string("short")}) {
        // Both turns use one path; writing the plain audio again removes the tag of the turn
        // before.
        const std::string path = dir.file("a.mp3");
        writeBytes(path, audio);
        tag::TagFile file;
        EXPECT_EQ(writeEditorTag(file, path, false, novaFields()).status, WriteStatus::Written);
        EXPECT_EQ(readBytes(path), audio + novaRecord());

        // The next write overwrites the appended tag: the file grows once.
        auto fields = novaFields();
        fields.title = "Red Sky";
        EXPECT_EQ(writeEditorTag(file, path, true, fields).status, WriteStatus::Written);
        std::string expected = novaRecord();
        // The title starts at byte 3, behind the marker "TAG". "Red Sky" is one letter shorter
        // than "Blue Sky", so a blank makes up the 8 bytes and no "y" of the old title may remain.
        expected.replace(3, 8, "Red Sky ");
        EXPECT_EQ(readBytes(path), audio + expected);
    }
}

TEST(WriteEditorTag, TagRemovedMeanwhileIsAppendedNotLaidOverAudio)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio); // shown with a tag, which another program then cut off

    tag::TagFile file;
    // The flag says there is a tag, the file has none: the writer has to go by the file's own
    // bytes, or it would overwrite the last 128 bytes of audio.
    EXPECT_EQ(writeEditorTag(file, path, true, novaFields()).status, WriteStatus::Written);
    EXPECT_EQ(readBytes(path), kAudio + novaRecord());
}

// The editor has no field for a track number: the one another tagger stored
// stays wherever the comment leaves room for it.
TEST(WriteEditorTag, TrackNumberStaysBehindAShortComment)
{
    // One old record, the comment written over it, and the 30 comment bytes expected. A track
    // number lies in byte 126 and counts as one only with a NUL in byte 125, which leaves 28 bytes
    // for the comment.
    struct Case {
        const char* name;
        RecordBuilder old;
        bool tagExists;
        std::string comment;
        std::string tail; // bytes 97 to 126 afterwards
    };
    const std::string c28(28, 'c');
    // The length is given because the text begins with a NUL, which would otherwise end it at
    // once.
    const std::string nulTrack("\0\x07", 2);
    const RecordBuilder track7 = RecordBuilder().title("Old").comment("Hi").byte(126, 7).genre(3);
    // A comment of 28 bytes ends at byte 124 and leaves the track alone; one of 29 needs byte 125,
    // so the track goes and a blank fills byte 126. An "A" behind a blank is text, not track 65,
    // and is overwritten. With the flag false the old track is not carried over, even though the
    // file has one.
    const Case cases[] = {
        {"short comment", track7, true, "demo", "demo" + std::string(24, ' ') + nulTrack},
        {"empty comment", track7, true, "", std::string(28, ' ') + nulTrack},
        {"28 bytes", track7, true, c28, c28 + nulTrack},
        {"29 bytes", track7, true, c28 + "d", c28 + "d "},
        {"30 bytes", track7, true, c28 + "de", c28 + "de"},
        {"no track", RecordBuilder().comment("Hi"), true, "demo", "demo" + std::string(26, ' ')},
        {"letter after a blank", RecordBuilder().comment("Hi", ' ').byte(126, 'A'), true, "demo",
         "demo" + std::string(26, ' ')},
        {"tag of another file shown", track7, false, "demo", "demo" + std::string(26, ' ')},
    };
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Case& c : cases) {
        writeBytes(path, kAudio + c.old.bytes());
        auto fields = novaFields();
        fields.comment = c.comment;
        tag::TagFile file;
        EXPECT_EQ(writeEditorTag(file, path, c.tagExists, fields).status, WriteStatus::Written) << c.name;
        const std::string bytes = readBytes(path);
        const std::size_t at = bytes.size() - 128;
        // The first 97 bytes are the marker and the fields before the comment: 3 + 30 + 30 + 30 +
        // 4.
        EXPECT_EQ(bytes.substr(at, 97), novaRecord().substr(0, 97)) << c.name;
        EXPECT_EQ(bytes.substr(at + 97, 30), c.tail) << c.name;
        EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 17) << c.name;
    }
}

TEST(WriteEditorTag, EmptyFields)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);
    tag::TagFile file;
    EXPECT_EQ(writeEditorTag(file, path, false, {}).status, WriteStatus::Written);
    // 3 + 124 + 1 = 128 bytes: empty fields are all blanks, and the genre byte is 255.
    EXPECT_EQ(readBytes(path), kAudio + "TAG" + std::string(124, ' ') + '\xFF');
}

TEST(WriteEditorTag, FailedOpenWritesNothing)
{
    TempDir dir;
    tag::TagFile file;
    // Update needs the file; no file is created for it.
    const auto missing = writeEditorTag(file, dir.file("gone.mp3"), true, novaFields());
    EXPECT_EQ(missing.status, WriteStatus::OpenFailed);
    // The mode tells which way of opening failed: Update where a tag was said to exist, Append
    // where not.
    EXPECT_EQ(missing.mode, tag::OpenMode::Update);
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.mp3")));

    std::filesystem::create_directory(dir.file("Album.mp3"));
    const auto folder = writeEditorTag(file, dir.file("Album.mp3"), false, novaFields());
    EXPECT_EQ(folder.status, WriteStatus::OpenFailed);
    EXPECT_EQ(folder.mode, tag::OpenMode::Append);
}

// The full disk is a file size limit (setrlimit): POSIX only.
#ifndef _WIN32
TEST(WriteEditorTag, FailedAppendLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);

    // A size limit that lets half the record through, as a disk filling up would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error code instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // 1000 + 64 bytes: the audio fits and so does half of the 128-byte record. Only the soft limit
    // is lowered, so it can be raised again afterwards.
    limited.rlim_cur = kAudio.size() + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    tag::TagFile file;
    const auto result = writeEditorTag(file, path, false, novaFields());

    // The limit holds for the whole process, so it is lifted before the results are checked and
    // the file is read.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.status, WriteStatus::WriteFailed);
    EXPECT_NE(result.error, 0);
    // The half record that did get written has been taken off again.
    EXPECT_EQ(readBytes(path), kAudio);
    EXPECT_NE(browse::writeErrorText(path, result.error).find(path), std::string::npos);
}
#endif
