/*
 * Checks how a file name is built from an artist and a title, and how a file is then renamed to it
 * within its folder. The name comes first, as a pure text function; the renames run on real files
 * in a fresh temporary folder and are judged by the status returned and by the bytes found on disk
 * afterwards. Each outcome has its test: renamed, target taken, name refused, file missing.
 */
#include "browse/SingleRename.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using browse::nameFromTag;
using browse::renameAfterTag;
using browse::SingleRenameResult;

TEST(NameFromTag, TrimsEndsKeepsInnerBlanks)
{
    EXPECT_EQ(nameFromTag("Nova", "Blue Sky"), "Nova - Blue Sky.mp3");
    // Blanks and the tab go only at the ends of each part; the two blanks inside the title stay
    // two.
    EXPECT_EQ(nameFromTag("  Nova\t", " Blue  Sky "), "Nova - Blue  Sky.mp3");
    EXPECT_EQ(nameFromTag("", ""), " - .mp3");
    EXPECT_EQ(nameFromTag("\xA0Nova", "x"), "\xA0Nova - x.mp3") << "bytes of 128 and above are text";
}

TEST(RenameAfterTag, RenamesInsideTheFolder)
{
    TempDir dir;
    writeBytes(dir.file("SONG.MP3"), "A");
    EXPECT_EQ(renameAfterTag(dir.file("SONG.MP3"), dir.path().string(), " Nova ", "Blue Sky"),
              SingleRenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("Nova - Blue Sky.mp3")), "A");
    EXPECT_FALSE(std::filesystem::exists(dir.file("SONG.MP3")));

    // Tag bytes are Windows-1250; the name on disk is UTF-8.
    EXPECT_EQ(renameAfterTag(dir.file("Nova - Blue Sky.mp3"), dir.path().string() + "/", "\xBC\x75\x62o", "Pie\xF2"),
              SingleRenameResult::Renamed);
    // In Windows-1250 the byte BC is "Ľ" and F2 is "ň". The folder was given with a slash at its
    // end this time, which must not change the result.
    EXPECT_EQ(readBytes(dir.file("Ľubo - Pieň.mp3")), "A");
}

TEST(RenameAfterTag, NeverReplacesAndKeepsASameName)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), "A");
    writeBytes(dir.file("Nova - Sky.mp3"), "B");
    EXPECT_EQ(renameAfterTag(dir.file("a.mp3"), dir.path().string(), "Nova", "Sky"), SingleRenameResult::Exists);
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
    EXPECT_EQ(readBytes(dir.file("Nova - Sky.mp3")), "B");

    // The target exists here too, but it is the file itself, so the answer is Renamed and not
    // Exists.
    EXPECT_EQ(renameAfterTag(dir.file("Nova - Sky.mp3"), dir.path().string(), "Nova", "Sky"),
              SingleRenameResult::Renamed);
    EXPECT_EQ(readBytes(dir.file("Nova - Sky.mp3")), "B");
}

TEST(RenameAfterTag, NamesThatWouldLeaveTheFolderAreRefused)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    writeBytes(dir.file("a.mp3"), "A");
    const std::string folder = dir.path().string();
    // The length 3 keeps the NUL inside the text; without it the string would end after "A" and be
    // a valid name.
    for (const std::string& artist : {std::string("AC/DC"), std::string("..\\up"), std::string("C:"), std::string("A\0B", 3)}) {
        SCOPED_TRACE(artist);
        EXPECT_EQ(renameAfterTag(dir.file("a.mp3"), folder, artist, "x"), SingleRenameResult::Refused);
        EXPECT_EQ(renameAfterTag(dir.file("a.mp3"), folder, "x", artist), SingleRenameResult::Refused);
    }
    EXPECT_EQ(readBytes(dir.file("a.mp3")), "A");
    // The subfolder and a.mp3: no refused name left a new entry behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(RenameAfterTag, MissingFileFails)
{
    TempDir dir;
    EXPECT_EQ(renameAfterTag(dir.file("gone.mp3"), dir.path().string(), "a", "b"), SingleRenameResult::Failed);
}
