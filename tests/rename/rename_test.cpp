/*
 * Checks on real files in a temporary folder that renameNoReplace moves a file, refuses an
 * existing target and reports failures, and that the file's contents survive each outcome.
 */
#include "files/FileRename.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using files::RenameResult;
using files::renameNoReplace;

TEST(RenameNoReplace, RenamesAndNeverReplaces)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    writeBytes(dir.file("b.mp3"), "B");

    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("b.mp3")), RenameResult::Exists);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
    EXPECT_EQ(readBytes(dir.file("b.mp3")), "B");

    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("c.mp3")), RenameResult::Renamed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.mp3")));
    EXPECT_EQ(readBytes(dir.file("c.mp3")), "A");
}

TEST(RenameNoReplace, SameNameKeepsTheFile)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    // The target exists here too, yet it is the file itself, so the answer is Renamed and not
    // Exists.
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("a.mp3")), RenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
}

TEST(RenameNoReplace, Failures)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    EXPECT_EQ(renameNoReplace(dir.file("missing.mp3"), dir.file("x.mp3")), RenameResult::Failed);
    // 304 bytes, over the 255 that common Linux file systems allow for a name.
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file(std::string(300, 'n') + ".mp3")), RenameResult::Failed);
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("no-such-folder/x.mp3")), RenameResult::Failed);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
}

TEST(RenameNoReplace, KeepsBytesOfNamesThatAreNotUtf8)
{
    TempDir dir;
    // The a is written as \x61 because \xE8a would be read as one longer hex escape.
    const std::string odd = dir.file("\xE8\x61sa.mp3"); // Windows-1250 bytes in a name
    writeBytes(odd, "A");
    EXPECT_EQ(renameNoReplace(odd, dir.file("casa.mp3")), RenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("casa.mp3")), "A");
}
