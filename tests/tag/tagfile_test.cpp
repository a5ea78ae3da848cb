/*
 * Runs TagFile against real files in a temporary folder and compares the bytes on disk afterwards.
 * The usual path is open, readTail, then writeTagBytes into an existing record or appendRecord for
 * a new one, and close, which fails if an earlier write in that opening did. Later tests interfere
 * between these steps, with a file size limit or with writes through a second descriptor. They
 * check that the audio stays whole, that a failed opening takes its own record back, and that
 * bytes written by another program are left alone.
 */
#include "tag/Record.h"
#include "tag/TagFile.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using tag::OpenMode;
using tag::TagFile;
using namespace tag::id3v1;

namespace {

// A record behind this audio starts at byte 1000 and ends the file at 1128, which the offsets
// below count on.
const std::string kAudio(1000, '\x55');

std::string tagged(const std::string& audio, const RecordBuilder& record) { return audio + record.bytes(); }

// Genre and track keep their defaults. The callers write only a range of the result, so the other
// bytes do not reach the file.
Bytes rendered(std::string title, std::string artist, std::string album, std::string year, std::string comment)
{
    return tag::Record{std::move(title), std::move(artist), std::move(album), std::move(year), std::move(comment)}
        .render();
}

// The last 128 bytes read as the runs and the editor read them.
TagFile::Tail tailOf(TagFile& file)
{
    Bytes record{};
    return file.readTail(record);
}

// The source is a whole record, but the count of 1 lets only its genre byte through.
bool writeGenre(TagFile& file, std::uint8_t genre)
{
    return file.writeTagBytes(RecordBuilder().genre(genre).record(), kGenreOffset, 1);
}

// The blocks the two runs append to a file without a tag.
RecordBuilder blankFields()
{
    return RecordBuilder().title("", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ');
}

// Cuts or grows the file by its path, as another program would; grown, it
// is sparse on Linux (and under wine), while NTFS may set the space aside.
bool setLength(const std::string& path, std::int64_t length)
{
#ifdef _WIN32
    std::error_code error;
    std::filesystem::resize_file(pathOfUtf8(path), static_cast<std::uintmax_t>(length), error);
    return !error;
#else
    return ::truncate(path.c_str(), length) == 0;
#endif
}

// Byte 125 is a blank, so the NUL at 126 does not make this a record with a track.
Bytes massTagEmptyBlock() { return blankFields().byte(126, 0).genre(255).record(); }
// Differs from the block above in two bytes: a blank at 126, and genre 0, which is a real genre
// (Blues) and not "none".
Bytes namesTagEmptyBlock() { return blankFields().genre(0).record(); }

} // namespace

TEST(OpenErrorText, FivePiecesWithThePath)
{
    EXPECT_EQ(tag::openErrorText("/music/a.mp3"),
              "Could not open /music/a.mp3 for write access.\n\n(File attributes set to read-only ?)"
              "\n\nPlease ensure that file access is permitted, and refresh the directory");
}

TEST(TagFileOpen, MissingFileFolderAndPipe)
{
    TempDir dir;
    const std::string missing = dir.file("missing.mp3");
    TagFile file;
    EXPECT_FALSE(file.open(missing, OpenMode::Read));
    EXPECT_FALSE(file.open(missing, OpenMode::Update));
    // Neither mode may create the file. This has to be checked before the append further down,
    // which does.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A folder is no file, in every mode; on Linux reading one would succeed.
    std::filesystem::create_directory(dir.file("album.mp3"));
    // The same TagFile is used for one refused open after another, so a failure must leave it
    // closed and ready for the next try.
    for (OpenMode mode : {OpenMode::Read, OpenMode::Append, OpenMode::Update}) {
        EXPECT_FALSE(file.open(dir.file("album.mp3"), mode));
        EXPECT_FALSE(file.isOpen());
    }

#ifndef _WIN32
    // A named pipe would block a read until someone writes to it. Windows
    // keeps its pipes out of folders.
    ASSERT_EQ(mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
    // A plain read-only open of a pipe waits for a writer, so an error here may show as a test
    // that hangs instead of one that fails.
    for (OpenMode mode : {OpenMode::Read, OpenMode::Append, OpenMode::Update})
        EXPECT_FALSE(file.open(dir.file("pipe.mp3"), mode));
#endif

    // Appending to a missing path creates an empty file, as the append mode does.
    EXPECT_TRUE(file.open(missing, OpenMode::Append));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(std::filesystem::file_size(missing), 0u);
}

TEST(TagFileReadTail, Cases)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool expected;
    };
    // "TAG" 128 bytes from the end is not enough: with "APE" in front and "EX" behind it is part
    // of an APE marker. Both sides count: a title "EX" behind "APA" or behind other bytes is still
    // a record. With 3 + 126 = 129 bytes the last 128 start at "AG", so there is no marker.
    const Case cases[] = {
        {"tagged", tagged(kAudio, RecordBuilder().title("Song")), true},
        {"lower-case marker", tagged(kAudio, RecordBuilder().marker("tag")), false},
        {"no marker", kAudio + std::string(128, 'x'), false},
        {"exactly one record", RecordBuilder().bytes(), true},
        {"shorter than a record", "TAG" + std::string(100, ' '), false},
        {"empty", "", false},
        {"marker 129 bytes from the end", "TAG" + std::string(126, ' '), false},
        // An APEv2 tag of 131 bytes has its "TAG" where the marker would be.
        {"APEv2 tag of 131 bytes", kAudio + "APETAGEX" + std::string(123, '\x01'), false},
        {"APEv2 tag of 131 bytes alone", "APETAGEX" + std::string(123, '\x01'), false},
        {"record behind an APEv2 tag", kAudio + "APETAGEX" + std::string(123, '\x01')
                                           + RecordBuilder().title("EX").bytes(),
         true},
        {"title beginning EX after other bytes", tagged("xxAPA", RecordBuilder().title("EX")), true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        writeBytes(dir.file("a.mp3"), c.bytes);
        TagFile file;
        ASSERT_TRUE(file.open(dir.file("a.mp3"), OpenMode::Read));
        Bytes record{};
        const TagFile::Tail tail = file.readTail(record);
        EXPECT_EQ(tail, c.expected ? TagFile::Tail::Tag : TagFile::Tail::NoTag) << c.name;
        // The last 128 bytes are handed out even when they are no tag. Shorter files have no such
        // block to compare.
        if (c.bytes.size() >= 128) {
            EXPECT_EQ(std::string(record.begin(), record.end()), c.bytes.substr(c.bytes.size() - 128)) << c.name;
        }
        EXPECT_EQ(file.size(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
    }
}

TEST(TagFileReadTail, FileCutShortSinceTheOpenIsAFailedRead)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, tagged(kAudio, RecordBuilder()));
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    // The open succeeded on 1128 bytes and now there are none.
    ASSERT_TRUE(setLength(path, 0)); // another program rewrote it
    Bytes record{};
    // This must differ from NoTag, which would tell the caller that the file is merely untagged
    // and can take a new record.
    EXPECT_EQ(file.readTail(record), TagFile::Tail::ReadFailed);
    EXPECT_NE(file.errorCode(), 0);
}

TEST(TagFileWrite, RunChangesOnlyItsBytes)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const std::string before = tagged(kAudio, RecordBuilder().title("Old").artist("Someone").genre(17));
    writeBytes(path, before);

    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    ASSERT_EQ(tailOf(file), TagFile::Tail::Tag);
    // The offset applies to source and record alike: bytes 33 to 62 of the rendered block go to
    // bytes 33 to 62 of the record in the file.
    EXPECT_TRUE(file.writeTagBytes(rendered("", "Nova", "", "", ""), 33, 30));
    EXPECT_TRUE(file.close());

    std::string expected = before;
    // The title keeps its NUL filling and the genre stays 17, while the artist's slot is now
    // filled with blanks.
    expected.replace(kAudio.size() + 33, 30, "Nova" + std::string(26, ' '));
    EXPECT_EQ(readBytes(path), expected);
}

TEST(TagFileWrite, RangeOfARecordChangesOnlyThoseBytes)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const std::string before = tagged(kAudio, RecordBuilder().title("Old").artist("Someone").genre(17));
    writeBytes(path, before);

    // Title, album and genre differ from the file's too, so a write that ran past the artist's
    // slot would show.
    const Bytes source = RecordBuilder().title("New title").artist("Nova").album("Far").genre(3).record();
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    Bytes record{};
    ASSERT_EQ(file.readTail(record), TagFile::Tail::Tag);
    EXPECT_TRUE(file.writeTagBytes(source, 33, 30));
    EXPECT_TRUE(file.close());

    std::string expected = before;
    // The builder fills with NULs, and these arrive as they are: writeTagBytes copies bytes and
    // does not lay the text out again.
    expected.replace(kAudio.size() + 33, 30, RecordBuilder().artist("Nova").bytes().substr(33, 30));
    EXPECT_EQ(readBytes(path), expected);
}

TEST(TagFileWrite, GenreAndZeroCount)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, tagged(kAudio, RecordBuilder().genre(3)));
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    // Works without a readTail before it in this opening.
    EXPECT_TRUE(writeGenre(file, 144));
    // A count of 0 succeeds and writes nothing, so the "x" must not appear in the title.
    EXPECT_TRUE(file.writeTagBytes(rendered("x", "", "", "", ""), 3, 0));
    EXPECT_TRUE(file.close());
    const std::string after = readBytes(path);
    EXPECT_EQ(after, tagged(kAudio, RecordBuilder().genre(144)));
}

TEST(TagFileWrite, RefusedWhereTheFileEndsInNoRecord)
{
    TempDir dir;
    // One file has no marker. The other starts with one but has only 8 bytes, too few for a
    // record.
    for (const std::string& bytes : {kAudio, std::string("TAG") + "short"}) {
        const std::string path = dir.file("a.mp3");
        writeBytes(path, bytes);
        TagFile file;
        ASSERT_TRUE(file.open(path, OpenMode::Update));
        EXPECT_FALSE(file.writeTagBytes(rendered("T", "A", "", "", ""), 0, 63));
        // Even a whole record is refused here: writeTagBytes changes a record that exists, and
        // only appendRecord adds one.
        EXPECT_FALSE(file.writeTagBytes(RecordBuilder().record(), 0, 128));
        EXPECT_FALSE(file.close()) << "a refused write is no success";
        // The error code can still be read after close.
        EXPECT_NE(file.errorCode(), 0);
        EXPECT_EQ(readBytes(path), bytes) << "not one byte of the audio changed";
    }
}

TEST(TagFileWrite, RefusedInTheModesThatKeepTheFile)
{
    // Reading changes nothing; appending adds a record but changes no byte
    // that was there before.
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const std::string bytes = tagged(kAudio, RecordBuilder().title("Old"));
    for (OpenMode mode : {OpenMode::Read, OpenMode::Append}) {
        writeBytes(path, bytes);
        TagFile file;
        ASSERT_TRUE(file.open(path, mode));
        // Reading the tail works in both modes, so the refusals that follow are about writing
        // alone.
        ASSERT_EQ(tailOf(file), TagFile::Tail::Tag);
        EXPECT_FALSE(file.writeTagBytes(rendered("New", "", "", "", ""), 3, 30));
        EXPECT_FALSE(writeGenre(file, 3));
        EXPECT_FALSE(file.close());
        EXPECT_EQ(readBytes(path), bytes);
    }
    // Read mode refuses the append as well, and the code is the one the system uses for a
    // descriptor not open for writing.
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Read));
    EXPECT_FALSE(file.appendRecord(RecordBuilder().record()));
    EXPECT_FALSE(file.close());
    EXPECT_EQ(file.errorCode(), EBADF);
    EXPECT_EQ(readBytes(path), bytes);
}

TEST(TagFileAppend, GrowsByTheRecordAtTheEnd)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Append));
    EXPECT_EQ(tailOf(file), TagFile::Tail::NoTag);
    EXPECT_TRUE(file.appendRecord(massTagEmptyBlock()));
    EXPECT_TRUE(file.close());
    const Bytes block = massTagEmptyBlock();
    // Exactly 128 bytes are added, with nothing between audio and record.
    EXPECT_EQ(readBytes(path), kAudio + std::string(block.begin(), block.end()));

    // The fresh record takes field runs at once.
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    EXPECT_TRUE(file.writeTagBytes(rendered("Song", "", "", "", ""), 3, 30));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readBytes(path).substr(kAudio.size() + 3, 4), "Song");
}

TEST(TagFileAppend, InUpdateModeTheNewRecordTakesRunsInTheSameOpening)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    Bytes record{};
    ASSERT_EQ(file.readTail(record), TagFile::Tail::NoTag);
    EXPECT_TRUE(file.appendRecord(namesTagEmptyBlock()));
    // The size follows the append at once, from 1000 to 1128, and the genre write below must find
    // the record at this new end.
    EXPECT_EQ(file.size(), static_cast<std::int64_t>(kAudio.size() + 128));
    EXPECT_TRUE(writeGenre(file, 255));
    EXPECT_TRUE(file.close());

    Bytes expected = namesTagEmptyBlock();
    // The appended block has genre 0, so the 255 can only come from the second write.
    expected[kGenreOffset] = 255;
    EXPECT_EQ(readBytes(path), kAudio + std::string(expected.begin(), expected.end()));
}

TEST(TagFileOpen, DevicesAreNoFiles)
{
    TagFile file;
#ifdef _WIN32
    const char* device = "NUL";
#else
    // The system lets this device be opened like a file, so the refusal has to come from a check
    // of what kind of file it is.
    const char* device = "/dev/full";
#endif
    for (OpenMode mode : {OpenMode::Read, OpenMode::Append, OpenMode::Update})
        EXPECT_FALSE(file.open(device, mode));
}

// The full disk is a file size limit (setrlimit): POSIX only.
#ifndef _WIN32
TEST(TagFileFailure, AppendCutOffPartWayIsUndone)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (OpenMode mode : {OpenMode::Append, OpenMode::Update}) {
        writeBytes(path, kAudio);

        // A size limit that lets half the record through, as a disk filling up would.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // The signal's default action would end the test program. Ignored, the write past the
        // limit fails with EFBIG instead.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        // The limit is 1064 bytes: the first 64 of the record's 128 fit and the rest does not.
        // Only the soft limit is lowered, so the old value can be set again without special
        // rights.
        limited.rlim_cur = kAudio.size() + 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

        TagFile file;
        // The results are stored and checked only after limit and signal handler are restored. A
        // fatal assertion in between would leave both in force for the tests that follow.
        const bool opened = file.open(path, mode);
        const bool appended = file.appendRecord(massTagEmptyBlock());
        const bool written = writeGenre(file, 3);
        const bool closed = file.close();

        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_TRUE(opened);
        EXPECT_FALSE(appended);
        EXPECT_FALSE(written) << "nothing goes on after a failed write";
        EXPECT_FALSE(closed);
        // The genre write was refused after this, and its own reason must not replace the cause.
        EXPECT_EQ(file.errorCode(), EFBIG) << "the first failure is the one reported";
        EXPECT_EQ(readBytes(path), kAudio) << "no half record stays at the end";
    }
}
#endif

TEST(TagFileFailure, RecordAppendedInAFailedOpeningIsCutBack)
{
    // The record went in whole, a later write into it failed: the file is
    // left as it was before the open, not with a record half set.
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);
    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Update));
    EXPECT_TRUE(file.appendRecord(massTagEmptyBlock()));
    // 120 + 10 = 130 goes past the 128 bytes. The bad range counts as a failed write for the whole
    // opening, although the file itself had no trouble.
    EXPECT_FALSE(file.writeTagBytes(rendered("x", "", "", "", ""), 120, 10)); // past the record
    EXPECT_FALSE(file.close());
    EXPECT_EQ(file.errorCode(), EINVAL);
    // The file is back from 1128 bytes to 1000.
    EXPECT_EQ(readBytes(path), kAudio);
}

TEST(TagFileLarge, FilesBeyondTwoGigabytes)
{
    TempDir dir;
    const std::string path = dir.file("big.mp3");
    // This is 3221225489, more than the 2147483647 a signed 32-bit offset can hold, so an offset
    // cut to 32 bits would miss the end.
    const std::int64_t length = (std::int64_t(3) << 30) + 17; // sparse: costs no disk
    writeBytes(path, "");
    ASSERT_TRUE(setLength(path, length));

    TagFile file;
    ASSERT_TRUE(file.open(path, OpenMode::Append));
    // The unwritten space reads as NULs, so there is no marker.
    EXPECT_EQ(tailOf(file), TagFile::Tail::NoTag);
    EXPECT_TRUE(file.appendRecord(namesTagEmptyBlock()));
    EXPECT_TRUE(file.close());

    ASSERT_TRUE(file.open(path, OpenMode::Update));
    EXPECT_EQ(file.size(), length + 128);
    ASSERT_EQ(tailOf(file), TagFile::Tail::Tag);
    EXPECT_TRUE(file.writeTagBytes(rendered("Far away", "", "", "", ""), 3, 30));
    EXPECT_TRUE(file.close());

    ASSERT_TRUE(file.open(path, OpenMode::Read));
    Bytes record{};
    ASSERT_EQ(file.readTail(record), TagFile::Tail::Tag);
    // Checked through the tail and not with readBytes, which would have to load three gigabytes.
    EXPECT_EQ(tag::Record::parse(record).title, "Far away");
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(length + 128));
}

namespace {

// Another program's write, through a descriptor of its own: `bytes` at
// `offset`, or appended when offset is -1, after cutting the file to
// `length` when that is given.
void otherWrites(const std::string& path, std::int64_t offset, const std::string& bytes, std::int64_t length = -1)
{
#ifdef _WIN32
    // Binary mode, as text mode would turn each newline byte into two.
    const int fd = _wopen(pathOfUtf8(path).c_str(), _O_WRONLY | _O_BINARY | (offset < 0 ? _O_APPEND : 0));
    // A fatal assertion leaves only this helper. The test that called it goes on, already marked
    // as failed.
    ASSERT_GE(fd, 0);
    if (length >= 0) {
        ASSERT_EQ(_chsize_s(fd, length), 0);
    }
    if (offset >= 0) {
        ASSERT_EQ(_lseeki64(fd, offset, SEEK_SET), offset);
    }
    const int put = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    EXPECT_EQ(put, static_cast<int>(bytes.size()));
    _close(fd);
#else
    // O_APPEND is set only for appending: with it, Linux lets pwrite ignore the offset and write
    // at the end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (offset < 0 ? O_APPEND : 0));
    ASSERT_GE(fd, 0);
    if (length >= 0) {
        // The cut comes before the write, so a length of 0 with bytes as long as the old file
        // replaces the content and keeps the size.
        ASSERT_EQ(::ftruncate(fd, length), 0);
    }
    const ssize_t put = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                   : ::pwrite(fd, bytes.data(), bytes.size(), offset);
    EXPECT_EQ(put, static_cast<ssize_t>(bytes.size()));
    ::close(fd);
#endif
}

} // namespace

TEST(TagFileWrite, NothingIsWrittenOverAFileChangedSinceTheRead)
{
    // The title is to be written; whatever changed at the file's end since
    // the record was read, the write is refused and the file stays as the
    // other program left it.
    const std::string record = RecordBuilder().title("Old").artist("Someone").genre(17).bytes();
    const std::int64_t end = static_cast<std::int64_t>(kAudio.size() + 128);
    struct Case {
        const char* name;
        std::int64_t offset;
        std::string bytes;
        std::int64_t length;
    };
    // Empty bytes at offset 0 make a case that only cuts. Four cases keep the length of 1128, so
    // comparing sizes would not notice them. The genre at 1127 lies outside the title's range and
    // still counts, so the check covers more than the bytes to be written.
    const Case cases[] = {
        {"a byte appended", -1, "x", -1},
        {"the last byte cut off", 0, "", end - 1},
        {"the tag cut off", 0, "", end - 128},
        {"another record in its place", end - 128, RecordBuilder().title("Theirs").bytes(), -1},
        {"a byte of the title changed", end - 128 + 3, "o", -1},
        {"only the genre changed", end - 1, "\x05", -1},
        {"cut and filled up to the old length", 0, std::string(kAudio.size() + 128, '\x11'), 0},
    };
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, kAudio + record);
        TagFile file;
        ASSERT_TRUE(file.open(path, OpenMode::Update));
        Bytes read{};
        ASSERT_EQ(file.readTail(read), TagFile::Tail::Tag);
        otherWrites(path, c.offset, c.bytes, c.length);
        // Taken after the other program's write: this state, not the one before it, must survive.
        const std::string left = readBytes(path);

        EXPECT_FALSE(file.writeTagBytes(rendered("Mine", "", "", "", ""), 3, 30));
        EXPECT_FALSE(file.close());
        // A code of its own, so a caller can tell this refusal from a failed system call.
        EXPECT_EQ(file.errorCode(), tag::kChangedSinceRead);
        EXPECT_EQ(readBytes(path), left);
    }
}

TEST(TagFileAppend, LandsAtTheEndTheFileHasWhenWritten)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes block = massTagEmptyBlock();
    for (OpenMode mode : {OpenMode::Append, OpenMode::Update}) {
        writeBytes(path, kAudio);
        TagFile file;
        ASSERT_TRUE(file.open(path, mode));
        otherWrites(path, -1, "grown since the open");
        // Growth is no reason to refuse here, as an append writes over nothing. The record must
        // start at 1020, behind the 20 new bytes. At 1000, the end seen by the open, it would
        // destroy them.
        EXPECT_TRUE(file.appendRecord(block));
        EXPECT_TRUE(file.close());
        EXPECT_EQ(readBytes(path), kAudio + "grown since the open" + std::string(block.begin(), block.end()));
    }
}

TEST(TagFileFailure, AppendedRecordIsTakenBackOnlyWhileItEndsTheFile)
{
    // The record went in, the write into it that followed was refused since
    // another program wrote meanwhile: the record stays where taking it back
    // would take the other program's bytes too or cut into what it wrote.
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const Bytes block = namesTagEmptyBlock();
    const std::string blockBytes(block.begin(), block.end());
    struct Case {
        const char* name;
        std::int64_t offset;
        std::string bytes;
        std::int64_t length;
    };
    // Cutting back to 1000 would take "after" along in the first case. The second has the same
    // 1128 bytes of length, so only the content shows that the record is gone. The third leaves
    // 100 bytes behind the old end, which are no longer the record that was appended.
    const Case cases[] = {
        {"appended after it", -1, "after", -1},
        {"written anew at the same length", 0, std::string(kAudio.size() + 128, '\x11'), 0},
        {"cut into it", 0, "", static_cast<std::int64_t>(kAudio.size() + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, kAudio);
        TagFile file;
        ASSERT_TRUE(file.open(path, OpenMode::Update));
        ASSERT_TRUE(file.appendRecord(block));
        otherWrites(path, c.offset, c.bytes, c.length);
        const std::string left = readBytes(path);
        // This refusal marks the opening as failed, which would normally make TagFile take its
        // record back.
        EXPECT_FALSE(writeGenre(file, 3));
        EXPECT_FALSE(file.close());
        // Neither the refused write nor the close may change what the other program left, even
        // where part of the appended record stays behind.
        EXPECT_EQ(readBytes(path), left);
    }
}
