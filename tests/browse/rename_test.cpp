#include "browse/SingleRename.h"
#include "files/FileRename.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <iterator>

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
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("a.mp3")), RenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
}

TEST(RenameNoReplace, Failures)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    EXPECT_EQ(renameNoReplace(dir.file("missing.mp3"), dir.file("x.mp3")), RenameResult::Failed);
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file(std::string(300, 'n') + ".mp3")), RenameResult::Failed);
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("no-such-folder/x.mp3")), RenameResult::Failed);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
}

TEST(RenameNoReplace, KeepsBytesOfNamesThatAreNotUtf8)
{
#ifdef _WIN32
    GTEST_SKIP() << "names on Windows are UTF-16: every name is Unicode, none is bytes of another code page";
#endif
    TempDir dir;
    const std::string odd = dir.file("\xE8\x61sa.mp3"); // Windows-1250 bytes in a name
    writeBytes(odd, "A");
    EXPECT_EQ(renameNoReplace(odd, dir.file("casa.mp3")), RenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("casa.mp3")), "A");
}

TEST(RenameNoReplace, SameFileUnderAnotherName)
{
    // A rename between two hard links of one file does nothing yet reports
    // success: that name is taken. A change of letter case alone is let
    // through, as a case-blind file system needs it; on a case-keeping one
    // the two names are links, and both stay. On a case-blind one (Windows)
    // the other case is the file itself, which takes the new spelling.
    struct Case {
        const char* name;
        const char* from;
        const char* link;
        RenameResult expected;
    };
    const Case cases[] = {
        {"hard link", "a.mp3", "Nova - Sky.mp3", RenameResult::Exists},
        {"hard link of the same name in a subfolder", "a.mp3", "sub/a.mp3", RenameResult::Exists},
        {"only letter case differs", "a.mp3", "A.MP3", RenameResult::Renamed},
        {"only the case of an accented letter differs", "\xC4\x8D.mp3", "\xC4\x8C.mp3", RenameResult::Renamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directory(dir.file("sub"));
        const std::string from = dir.file(c.from);
        writeBytes(from, "A");
        const bool caseBlind = std::filesystem::exists(pathOfUtf8(dir.file(c.link)));
        if (!caseBlind)
            std::filesystem::create_hard_link(pathOfUtf8(from), pathOfUtf8(dir.file(c.link)));

        EXPECT_EQ(renameNoReplace(from, dir.file(c.link)), c.expected);
        EXPECT_EQ(readBytes(from), "A");
        EXPECT_EQ(readBytes(dir.file(c.link)), "A");
        // Which spelling stays is the file system's business (wine keeps the
        // old one); there is still one file, not a copy beside it.
        if (caseBlind) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "sub and the file";
        }
    }
}

TEST(RenameNoReplace, FileWithAHardLinkElsewhereStillRenames)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    std::filesystem::create_hard_link(dir.file("a.mp3"), dir.file("backup.mp3"));
    EXPECT_EQ(renameNoReplace(dir.file("a.mp3"), dir.file("b.mp3")), RenameResult::Renamed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.mp3")));
    EXPECT_EQ(readBytes(dir.file("b.mp3")), "A");
    EXPECT_EQ(readBytes(dir.file("backup.mp3")), "A");
    EXPECT_EQ(renameNoReplace(dir.file("b.mp3"), dir.file("b.mp3")), RenameResult::Renamed) << "the same name";
}

TEST(RenameAfterTag, HardLinkOfTheSameFileIsInTheWay)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    std::filesystem::create_hard_link(dir.file("a.mp3"), dir.file("Nova - Sky.mp3"));
    EXPECT_EQ(browse::renameAfterTag(dir.file("a.mp3"), dir.path().string(), "Nova", "Sky"),
              browse::SingleRenameResult::Exists);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
    EXPECT_EQ(readBytes(dir.file("Nova - Sky.mp3")), "A");
}
