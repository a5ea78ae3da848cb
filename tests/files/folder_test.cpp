// The folder walk and the folder question that the listing, the folder
// dialog and the command line share, on every system.

#include "files/Folder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// SetUp makes a file, a folder and, where the system permits, a link to that folder; each test
// compares what the walk reports with these.
class FolderWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(path("song.mp3"), "x");
        fs::create_directory(path("Album"));
        std::error_code linked;
        // The error_code overload keeps a refused link from throwing; linkMade_ then tells the
        // tests whether to expect it.
        fs::create_directory_symlink(path("Album"), path("link to album"), linked);
        linkMade_ = !linked;
    }

    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

    std::map<std::string, bool> walk(files::FolderCheck check) const
    {
        std::map<std::string, bool> seen;
        EXPECT_TRUE(files::forEachEntry(dir_.path().string(), check,
                                        [&](std::string_view name, bool isFolder) { seen[std::string(name)] = isFolder; }));
        return seen;
    }

    TempDir dir_;
    bool linkMade_ = false;
};

TEST_F(FolderWalk, EveryNameOnceAndFoldersWhenAsked)
{
    std::map<std::string, bool> asked = {{"song.mp3", false}, {"Album", true}};
    // With Skip each entry is reported as false, even Album, so false there does not mean a file.
    // With Ask a link to a folder counts as a folder.
    std::map<std::string, bool> skipped = {{"song.mp3", false}, {"Album", false}};
    if (linkMade_) {
        asked["link to album"] = true;
        skipped["link to album"] = false;
    }
    // The maps are compared whole, so an extra name such as "." or ".." would fail the test.
    EXPECT_EQ(walk(files::FolderCheck::Ask), asked);
    EXPECT_EQ(walk(files::FolderCheck::Skip), skipped);
}

TEST_F(FolderWalk, AFolderThatCannotBeReadSaysWhy)
{
    // Cleared first, so that ENOENT below can only come from this walk.
    errno = 0;
    EXPECT_FALSE(files::forEachEntry(path("missing"), files::FolderCheck::Skip, [](std::string_view, bool) {
        ADD_FAILURE() << "no entry expected";
    }));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FolderWalk, IsFolder)
{
    EXPECT_TRUE(files::isFolder(path("Album")));
    EXPECT_TRUE(files::isFolder(dir_.path().string()));
    EXPECT_FALSE(files::isFolder(path("song.mp3")));
    EXPECT_FALSE(files::isFolder(path("missing")));
    // The skip stands last because it leaves the test: the checks above run on every system.
    if (!linkMade_)
        GTEST_SKIP() << "this system made no symbolic link (Windows without the right to make one)";
    EXPECT_TRUE(files::isFolder(path("link to album")));
}

} // namespace
