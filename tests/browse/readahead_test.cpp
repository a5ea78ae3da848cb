#include "browse/ReadAhead.h"
#include "files/Stamp.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

using browse::ReadAhead;

namespace {

const std::string kAudio(300, '\xAA');

std::string mp3(const char* title)
{
    return kAudio + RecordBuilder().title(title).bytes();
}

// Written long before the read, as the files a user walks through are: any
// change after the read then shows in the file's times, also at a clock
// step of a whole second.
void writeOld(const std::string& path, const std::string& bytes)
{
    writeBytes(path, bytes);
    std::filesystem::last_write_time(pathOfUtf8(path),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
}

// Until a change made now gets a later time than the file's last change.
// On a file system whose clock steps coarsely a change within the same step
// leaves the times as they were; the read-ahead rules that out only by its
// settled time, which these tests set to nothing.
void untilTheClockMovesOn(const std::string& path)
{
    const std::string probe = path + ".probe";
    const std::int64_t changed = files::stampAt(path).value().changed;
    do
        writeBytes(probe, "x");
    while (files::stampAt(probe).value().changed <= changed);
    std::filesystem::remove(pathOfUtf8(probe));
}

std::string titleOf(const std::optional<browse::ShownTag>& shown)
{
    return shown && shown->tag ? shown->tag->title : "(none)";
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;
    // The title a read made now finds; nothing when it fails.
    const char* now;
};

} // namespace

// The read in flight is waited for and handed over; after a change of the
// file nothing read before is, and a fresh read finds what the file holds,
// or the reason it cannot be read.
TEST(ReadAhead, HandsOverOnlyWhatIsStillTrue)
{
    const auto old = [](const std::string& path) { return std::filesystem::last_write_time(pathOfUtf8(path)); };
    const ChangeCase cases[] = {
        {"unchanged", [](const std::string&) {}, "Old"},
        {"rewritten, same size", [](const std::string& path) { writeBytes(path, mp3("New")); }, "New"},
        // As a tagger that keeps a file's time does: only the entry's change
        // time tells.
        {"rewritten, its time set back",
         [old](const std::string& path) {
             const auto kept = old(path);
             writeBytes(path, mp3("New"));
             std::filesystem::last_write_time(pathOfUtf8(path), kept);
         },
         "New"},
        {"longer", [](const std::string& path) { writeBytes(path, "x" + mp3("New")); }, "New"},
        // Another file of the same size and time: only its identity tells.
        {"renamed over",
         [old](const std::string& path) {
             const std::string other = path + ".new";
             writeBytes(other, mp3("New"));
             std::filesystem::last_write_time(pathOfUtf8(other), old(path));
             std::filesystem::rename(pathOfUtf8(other), pathOfUtf8(path));
         },
         "New"},
        {"deleted", [](const std::string& path) { std::filesystem::remove(pathOfUtf8(path)); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("a.mp3");
        writeOld(path, mp3("Old"));
        untilTheClockMovesOn(path);
        ReadAhead ahead(std::chrono::nanoseconds(0));
        ahead.start(path);
        ASSERT_EQ(titleOf(ahead.take(path)), "Old");

        c.change(path);
        const bool unchanged = c.now && std::string(c.now) == "Old";
        EXPECT_EQ(ahead.take(path).has_value(), unchanged);
        tag::TagFile file;
        const std::optional<browse::ShownTag> shown = ahead.read(file, path);
        tag::TagFile fresh;
        const std::optional<browse::ShownTag> expected = browse::readShownTag(fresh, path);
        EXPECT_EQ(titleOf(shown), c.now ? c.now : "(none)");
        ASSERT_EQ(shown.has_value(), expected.has_value());
        if (shown)
            EXPECT_EQ(shown->size, expected->size);
        else
            EXPECT_EQ(file.errorCode(), fresh.errorCode());
    }
}

// Reads that are not to be trusted hand over nothing, and the fresh read
// tells the file's own error.
TEST(ReadAhead, FreshReadWhereTheReadProvesNothing)
{
    TempDir dir;
    // A file changed just before the read may change again within the same
    // tick of its clock, leaving its times as they were.
    const std::string recent = dir.file("recent.mp3");
    writeBytes(recent, mp3("Recent"));
    ReadAhead ahead(std::chrono::hours(1));
    ahead.start(recent);
    EXPECT_FALSE(ahead.take(recent));
    tag::TagFile file;
    EXPECT_EQ(titleOf(ahead.read(file, recent)), "Recent");

    // A read that failed.
    const std::string folder = dir.file("Album.mp3");
    std::filesystem::create_directory(pathOfUtf8(folder));
    ReadAhead settled(std::chrono::nanoseconds(0));
    settled.start(folder);
    EXPECT_FALSE(settled.take(folder));
    tag::TagFile failed;
    EXPECT_FALSE(settled.read(failed, folder));
    tag::TagFile fresh;
    EXPECT_FALSE(browse::readShownTag(fresh, folder));
    EXPECT_NE(failed.errorCode(), 0);
    EXPECT_EQ(failed.errorCode(), fresh.errorCode());
}

// Only the path read is handed over; the read shown stays until dropped,
// and a dropped read in flight is never handed over.
TEST(ReadAhead, KeepsTheReadOfOnePathUntilDropped)
{
    TempDir dir;
    const std::string a = dir.file("a.mp3");
    const std::string b = dir.file("b.mp3");
    writeOld(a, mp3("A"));
    writeOld(b, mp3("B"));
    ReadAhead ahead(std::chrono::nanoseconds(0));
    ahead.start(a);
    EXPECT_FALSE(ahead.take(b));
    EXPECT_EQ(titleOf(ahead.take(a)), "A");
    ahead.start(b);
    EXPECT_EQ(titleOf(ahead.take(a)), "A") << "the read shown is kept beside the one ahead";
    EXPECT_EQ(titleOf(ahead.take(b)), "B");

    ahead.drop();
    EXPECT_FALSE(ahead.take(b));
    ahead.start(a);
    ahead.drop();
    EXPECT_FALSE(ahead.take(a));
}
