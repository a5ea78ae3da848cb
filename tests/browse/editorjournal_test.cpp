/*
 * Checks that tag writes and single renames can be undone byte for byte, and that the music stays
 * untouched when no undo record can be kept. Each test pairs a music folder with a separate place
 * for the journals. Three tests open a journal::Writer themselves and hand its pointer to the
 * write or rename; the other three call saveTag or saveAndRename, which take the state path and do
 * the journalling inside. Where a test opens a writer and then calls undo, the writer sits in an
 * inner block, so it is destroyed before undo reads the state folder.
 */
#include "browse/SingleRename.h"
#include "browse/TagEditor.h"
#include "journal/Journal.h"
#include "journal/Undo.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One byte repeated, so a file made of this alone holds no tag.
const std::string kAudio(1000, '\x55');

tag::Record nova()
{
    tag::Record fields;
    fields.title = "Sky";
    fields.artist = "Nova";
    return fields;
}

void quiet(std::string_view) {}

} // namespace

// The editor's write, Create tag and the single rename go into the journal
// first; undo gives back the exact bytes and name, redo makes them again.
TEST(EditorJournal, EachChangeComesBackExactly)
{
    struct Case {
        const char* name;
        std::string content;
        // What the caller claims, not what the content holds: the third case passes true for a
        // file without a tag.
        bool tagExists;
    };
    // The first record sets bytes 125 and 126, which nova() knows nothing of, so undo cannot pass
    // by rebuilding the tag from title and artist. The last file, two bytes long, is shorter than
    // a tag record.
    const Case cases[] = {
        {"overwrite", kAudio + RecordBuilder().title("Old").byte(125, 0).byte(126, 4).bytes(), true},
        {"create tag", kAudio, false},
        {"tag gone since shown", kAudio, true},
        {"short file", "ab", false},
    };
    for (const Case& c : cases) {
        TempDir music;
        TempDir state;
        const std::string folder = music.path().string();
        writeBytes(music.file("a.mp3"), c.content);
        {
            auto writer = journal::Writer::begin(state.path().string(), folder, "Editor");
            tag::TagFile file;
            ASSERT_EQ(browse::writeEditorTag(file, music.file("a.mp3"), c.tagExists, nova(), writer.get()).status,
                      browse::WriteStatus::Written)
                << c.name;
        }
        const std::string written = readBytes(music.file("a.mp3"));
        // Without this, a write that left the file as it was would pass the byte comparison after
        // undo.
        EXPECT_NE(written, c.content) << c.name;
        EXPECT_EQ(journal::undo(state.path().string(), folder, quiet).done, 1) << c.name;
        EXPECT_EQ(readBytes(music.file("a.mp3")), c.content) << c.name;
        // The result of redo is not looked at; the comparison with the bytes saved before undo
        // decides.
        journal::redo(state.path().string(), folder, quiet);
        EXPECT_EQ(readBytes(music.file("a.mp3")), written) << c.name;
    }
}

TEST(EditorJournal, SingleRenameIsTakenBack)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    writeBytes(music.file("01.mp3"), kAudio);
    {
        auto writer = journal::Writer::begin(state.path().string(), folder, "Rename");
        EXPECT_EQ(browse::renameAfterTag(music.file("01.mp3"), folder, "Nova", "Sky", writer.get()),
                  browse::SingleRenameResult::Renamed);
    }
    // The new name is artist, " - ", title and the old extension.
    EXPECT_TRUE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
    const auto result = journal::undo(state.path().string(), folder, quiet);
    EXPECT_TRUE(result.renamed);
    EXPECT_EQ(readBytes(music.file("01.mp3")), kAudio);
    EXPECT_FALSE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
}

// A change that cannot be recorded is not made, and the box says why.
TEST(EditorJournal, NoRecordNoWrite)
{
    TempDir music;
    TempDir dir;
    writeBytes(music.file("a.mp3"), kAudio);
    // A plain file stands where the state folder would be, so no journal can be created beneath
    // it.
    writeBytes(dir.file("not a folder"), "");
    auto writer = journal::Writer::begin(dir.file("not a folder"), music.path().string(), "Editor");
    tag::TagFile file;
    const auto result = browse::writeEditorTag(file, music.file("a.mp3"), false, nova(), writer.get());
    EXPECT_EQ(result.status, browse::WriteStatus::WriteFailed);
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    EXPECT_NE(browse::writeErrorText(music.file("a.mp3"), result.error).find("could not be recorded for undo"),
              std::string::npos);
    // The same writer serves a second action, which must fail as the write did and leave the old
    // name in place.
    EXPECT_EQ(browse::renameAfterTag(music.file("a.mp3"), music.path().string(), "Nova", "Sky", writer.get()),
              browse::SingleRenameResult::Failed);
    EXPECT_TRUE(std::filesystem::exists(music.file("a.mp3")));
}

// The editor's write and its rename are one call each, journalled inside
// under the action's name; the rename's write and rename are one change to
// take back.
TEST(EditorJournal, SaveAndRenameIsOneActionTakenBackWhole)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    const std::string old = kAudio + RecordBuilder().title("Old").bytes();
    writeBytes(music.file("01.mp3"), old);
    const browse::SaveAndRenameResult result = browse::saveAndRename(state.path().string(), folder, "01.mp3", true, nova());
    EXPECT_TRUE(result.journalError.empty());
    EXPECT_EQ(result.write.status, browse::WriteStatus::Written);
    EXPECT_EQ(result.rename, browse::SingleRenameResult::Renamed);
    EXPECT_EQ(result.name, "Nova - Sky.mp3");
    EXPECT_FALSE(std::filesystem::exists(music.file("01.mp3")));
    const auto journals = journal::list(state.path().string(), folder);
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_EQ(journal::read(journals.front())->what, browse::kTagRenamedJournal);
    // Two changes are counted, the tag write and the rename, though they share one journal; a lone
    // write counts 1.
    EXPECT_EQ(journal::undo(state.path().string(), folder, quiet).done, 2);
    // Reading under the old name proves both halves: the name is back and so are the bytes.
    EXPECT_EQ(readBytes(music.file("01.mp3")), old);
}

TEST(EditorJournal, SaveTagNamesItsJournalByWhatItDid)
{
    for (const bool tagExists : {true, false}) {
        TempDir music;
        TempDir state;
        const std::string folder = music.path().string();
        // Here the claim matches the content: an empty builder still yields a record, so the file
        // has a tag exactly when tagExists is true.
        writeBytes(music.file("a.mp3"), tagExists ? kAudio + RecordBuilder().bytes() : kAudio);
        const browse::SaveResult result = browse::saveTag(state.path().string(), folder, "a.mp3", tagExists, nova());
        EXPECT_EQ(result.write.status, browse::WriteStatus::Written);
        const auto journals = journal::list(state.path().string(), folder);
        ASSERT_EQ(journals.size(), 1u);
        EXPECT_EQ(journal::read(journals.front())->what,
                  tagExists ? browse::kTagWrittenJournal : browse::kTagCreatedJournal);
    }
}

// Where no journal can be kept, the editor changes nothing and says where.
TEST(EditorJournal, NoJournalNoChange)
{
    TempDir music;
    TempDir dir;
    const std::string folder = music.path().string();
    writeBytes(music.file("a.mp3"), kAudio);
    writeBytes(dir.file("not a folder"), "");
    const std::string state = dir.file("not a folder");
    const browse::SaveResult saved = browse::saveTag(state, folder, "a.mp3", false, nova());
    EXPECT_FALSE(saved.journalError.empty());
    // A prefix is enough, since the reported folder may be the state path itself or one below it.
    EXPECT_TRUE(saved.journalFolder.starts_with(state)) << saved.journalFolder;
    const browse::SaveAndRenameResult renamed = browse::saveAndRename(state, folder, "a.mp3", false, nova());
    EXPECT_FALSE(renamed.journalError.empty());
    // When nothing was renamed, the result still carries the name the file has on disk.
    EXPECT_EQ(renamed.name, "a.mp3");
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    EXPECT_FALSE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
}
