/*
 * Checks how a folder's MP3 names and subfolders are listed, how the working folder is changed,
 * and the text shown when access fails. Listings come back as optionals, so an unreadable folder
 * differs from an empty one. Two POSIX helpers build and remove a folder chain longer than
 * PATH_MAX, which the listing and enterFolder must both cope with. The tests that enter folders
 * change the state of the whole process, so they also check or restore the working folder.
 */
#include "browse/Listing.h"
#include "files/Folder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Directory order is not defined, so both sides of a comparison go through this; it sorts its own
// copy.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32

// Builds a folder chain deeper than the system's path limit, one mkdirat at
// a time, and returns its path.
std::string makeDeepFolder(const std::string& base, std::size_t minimumLength)
{
    const std::string name(200, 'd');
    std::string path = base;
    int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0 && path.size() < minimumLength) {
        if (mkdirat(fd, name.c_str(), 0755) != 0)
            break;
        // Each level is opened relative to the one above, so the system only ever sees a
        // 200-character name, never the long path. The parent is closed after that, which keeps
        // one descriptor open however deep the chain gets.
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        path += "/" + name;
    }
    if (fd >= 0) {
        const int file = openat(fd, "deep.mp3", O_CREAT | O_WRONLY, 0644);
        if (file >= 0)
            close(file);
        close(fd);
    }
    return path;
}

// Removing a tree deeper than the path limit needs the same walk.
void removeDeepFolder(const std::string& base, std::size_t levels)
{
    const std::string name(200, 'd');
    // Each round removes one folder, the deepest first, because a folder must be empty to go. The
    // walk starts at base and takes depth - 1 steps to reach the parent: with levels = 3, the
    // first round enters two folders and removes the third.
    for (std::size_t depth = levels; depth > 0; --depth) {
        int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (std::size_t i = 1; i < depth && fd >= 0; ++i) {
            const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            close(fd);
            fd = next;
        }
        if (fd < 0)
            return;
        // Only the deepest folder holds a file, so it is emptied once, in the first round.
        if (depth == levels) {
            const int inner = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            if (inner >= 0) {
                unlinkat(inner, "deep.mp3", 0);
                close(inner);
            }
        }
        unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        close(fd);
    }
}
#endif

} // namespace

TEST(IsMp3Name, LastFourCharactersLoweredFromAtoZOnly)
{
    struct Case {
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {"song.mp3", true},
        {"Song.MP3", true},
        {"x.Mp3", true},
        {".mp3", true},
        {"song.mp3.bak", false},
        {"song.mp3 ", false},
        {"mp3", false},
        {".", false},
        {"..", false},
        {"", false},
        {"song.mp4", false},
        {"songmp3", false},
        {"song.\xC3\x9Cp3", false}, // an accented capital is not lowered
    };
    for (const Case& c : cases)
        EXPECT_EQ(browse::isMp3Name(c.name), c.listed) << c.name;
}

TEST(ReadMp3Names, EveryKindOfEntryByItsName)
{
    TempDir dir;
    for (const char* name : {"a.MP3", "b.mp3", "c.Mp3", "notes.txt", "d.mp3.bak", ".mp3", "SONG.MP3"})
        writeBytes(dir.file(name), "x");
    // A folder whose name ends in .mp3 is expected in the list: the name decides, not the kind of
    // entry.
    std::filesystem::create_directory(dir.path() / "e.mp3");
    std::filesystem::create_directory(dir.path() / "folder");
#ifdef _WIN32
    // Names on Windows are UTF-16: none is bytes of another code page, and
    // one outside Latin-1 comes back as the same UTF-8.
    const std::string foreign = "\xC5\xBDlt\xC3\xBD kvet.mp3";
#else
    // These bytes are not valid UTF-8, and the name must still come back unchanged.
    const std::string foreign = "\xE9t\xE9.mp3"; // Latin-1 bytes
#endif
    writeBytes(dir.file(foreign), "x");

    const auto names = browse::readMp3Names(dir.path().string());
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(sorted(*names), sorted({".mp3", "SONG.MP3", "a.MP3", "b.mp3", "c.Mp3", "e.mp3", foreign}));
}

TEST(ReadMp3Names, FolderThatCannotBeReadGivesNothing)
{
    TempDir dir;
    EXPECT_FALSE(browse::readMp3Names(dir.file("missing")).has_value());
    // The path exists and ends in .mp3, but it is a file and cannot be listed.
    writeBytes(dir.file("file.mp3"), "x");
    EXPECT_FALSE(browse::readMp3Names(dir.file("file.mp3")).has_value());
}

TEST(ReadMp3Names, RootFolderAndTrailingDelimiter)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "x");
    // What the root holds is unknown, so only the success of the reading is checked.
    EXPECT_TRUE(browse::readMp3Names("/").has_value());
    const auto names = browse::readMp3Names(dir.path().string() + "/");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, std::vector<std::string>{"a.mp3"});
}

TEST(ReadSubfolderNames, FoldersAndLinksToFoldersOnly)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Album");
    std::filesystem::create_directory(dir.path() / ".hidden");
#ifdef _WIN32
    // Symbolic links need a privilege on Windows: the folders alone there.
    const std::vector<std::string> expected = {".hidden", "Album"};
#else
    std::filesystem::create_directory_symlink(dir.path() / "Album", dir.path() / "link");
    // The target does not exist, so this link leads to no folder and must be left out.
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "broken");
    const std::vector<std::string> expected = {".hidden", "Album", "link"};
#endif
    writeBytes(dir.file("song.mp3"), "x");
    const auto names = browse::readSubfolderNames(dir.path().string());
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(sorted(*names), sorted(expected));
}

// The deep folders are made by descriptor with the *at calls: POSIX only.
#ifndef _WIN32

TEST(Folders, PathsBeyondTheSystemLimitAreListedAndEntered)
{
    TempDir dir;
    const std::string base = dir.path().string();
    const std::string deep = makeDeepFolder(base, PATH_MAX + 300);
    // makeDeepFolder stops quietly when a call fails, so the length is checked before the rest
    // relies on it.
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    // Each level adds 201 characters, a slash and 200 letters. With a PATH_MAX of 4096 and a base
    // of 20 characters, the chain grows until it reaches 4396, which takes 22 levels.
    const std::size_t levels = (deep.size() - base.size()) / 201;

    const auto names = browse::readMp3Names(deep);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, std::vector<std::string>{"deep.mp3"});

    // The working folder belongs to the process, so it is noted here and entered again before the
    // chain is removed; later tests would otherwise start in a folder that is gone.
    const std::string start = files::workingFolder();
    ASSERT_TRUE(files::enterFolder(deep));
    // The system reports the working folder with links resolved, and the temporary folder may lie
    // behind one. Only base needs resolving, as the levels below it are real folders.
    EXPECT_EQ(files::workingFolder(), std::filesystem::canonical(base).string() + deep.substr(base.size()));
    ASSERT_TRUE(files::enterFolder(start));
    removeDeepFolder(base, levels);
}
#endif

TEST(Folders, EnterFolderFailsAndStaysPut)
{
    TempDir dir;
    const std::string start = files::workingFolder();
    EXPECT_FALSE(files::enterFolder(dir.file("missing")));
    // Checked right after the failed call, before another one can overwrite errno.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(files::enterFolder(""));
    EXPECT_EQ(files::workingFolder(), start);
}

TEST(AccessErrorText, ThreeLines)
{
    EXPECT_EQ(browse::accessErrorText("/home/eva/Hudba"),
        "Could not access the directory\n/home/eva/Hudba\nPlease try again");
}
