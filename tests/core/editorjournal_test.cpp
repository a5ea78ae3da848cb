#include "browse/SingleRename.h"
#include "browse/TagEditor.h"
#include "files/Identity.h"
#include "journal/Journal.h"
#include "batch/Undo.h"

#include "RecordBuilder.h"
#include "RefusingJournal.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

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
        bool tagExists;
    };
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
        EXPECT_NE(written, c.content) << c.name;
        EXPECT_EQ(batch::undo(state.path().string(), folder, quiet).done, 1) << c.name;
        EXPECT_EQ(readBytes(music.file("a.mp3")), c.content) << c.name;
        batch::redo(state.path().string(), folder, quiet);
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
    EXPECT_TRUE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
    const auto result = batch::undo(state.path().string(), folder, quiet);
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
    if (!kJournalCanBeRefused)
        GTEST_SKIP() << kNoRefusedJournal;
    auto writer = refusingWriter(dir.path().string(), music.path().string(), "Editor");
    ASSERT_TRUE(writer);
    tag::TagFile file;
    const auto result = browse::writeEditorTag(file, music.file("a.mp3"), false, nova(), writer.get());
    EXPECT_EQ(result.status, browse::WriteStatus::WriteFailed);
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    EXPECT_NE(browse::writeErrorText(music.file("a.mp3"), result.error).find("could not be recorded for undo"),
              std::string::npos);
    EXPECT_EQ(browse::renameAfterTag(music.file("a.mp3"), music.path().string(), "Nova", "Sky", writer.get()),
              browse::SingleRenameResult::Failed);
    EXPECT_TRUE(std::filesystem::exists(music.file("a.mp3")));
}

// The editor's "Premenuj súbor" writes the tag and renames the file, one
// change of one file to take back.
TEST(EditorJournal, TagAndRenameAreOneFileRestored)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    writeBytes(music.file("01.mp3"), kAudio);
    {
        auto writer = journal::Writer::begin(state.path().string(), folder, "Tag written, file renamed");
        tag::TagFile file;
        ASSERT_EQ(browse::writeEditorTag(file, music.file("01.mp3"), false, nova(), writer.get()).status,
                  browse::WriteStatus::Written);
        ASSERT_EQ(browse::renameAfterTag(music.file("01.mp3"), folder, "Nova", "Sky", writer.get()),
                  browse::SingleRenameResult::Renamed);
    }
    std::vector<std::string> lines;
    const auto result =
        batch::undo(state.path().string(), folder, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(result.done, 1);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(lines.back(), "Restored 1 files.");
    EXPECT_EQ(readBytes(music.file("01.mp3")), kAudio);
    EXPECT_FALSE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
}

// A single rename that found its name taken is not taken back, and the file
// that had the name is never renamed by an undo: not after the file that
// failed was deleted, nor after it was renamed away.
TEST(EditorJournal, AFailedSingleRenameLeavesTheOtherFileAlone)
{
    // The other file ends as the first does: its last bytes do not tell.
    const std::string other = "x" + kAudio;
    for (const bool deleted : {false, true}) {
        TempDir music;
        TempDir state;
        const std::string folder = music.path().string();
        writeBytes(music.file("01.mp3"), kAudio);
        writeBytes(music.file("Nova - Sky.mp3"), other);
        {
            auto writer = journal::Writer::begin(state.path().string(), folder, "Rename");
            EXPECT_EQ(browse::renameAfterTag(music.file("01.mp3"), folder, "Nova", "Sky", writer.get()),
                      browse::SingleRenameResult::Exists);
        }
        if (deleted)
            std::filesystem::remove(music.file("01.mp3"));
        else
            std::filesystem::rename(music.file("01.mp3"), music.file("02.mp3"));
        std::vector<std::string> lines;
        const auto result =
            batch::undo(state.path().string(), folder, [&](std::string_view line) { lines.emplace_back(line); });
        // The rename was the only change, and was never made.
        EXPECT_FALSE(result.found) << deleted;
        EXPECT_EQ(lines.back(), "Nothing to undo in this folder.") << deleted;
        EXPECT_EQ(readBytes(music.file("Nova - Sky.mp3")), other) << deleted;
        EXPECT_FALSE(std::filesystem::exists(music.file("01.mp3"))) << deleted;
        if (!deleted) {
            EXPECT_EQ(readBytes(music.file("02.mp3")), kAudio);
        }
    }
}

// The record of a single rename carries the file's last bytes and identity,
// so a file with the new name that is another one is left alone even where
// the record of the failure itself was lost (the program killed between).
TEST(EditorJournal, TheSingleRenameRecordsWhichFileItRenames)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    writeBytes(music.file("01.mp3"), kAudio);
    {
        auto writer = journal::Writer::begin(state.path().string(), folder, "Rename");
        ASSERT_EQ(browse::renameAfterTag(music.file("01.mp3"), folder, "Nova", "Sky", writer.get()),
                  browse::SingleRenameResult::Renamed);
    }
    const auto paths = journal::list(state.path().string(), folder);
    ASSERT_EQ(paths.size(), 1u);
    const auto recorded = journal::read(paths[0]);
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->changes.size(), 1u);
    const auto& rename = std::get<journal::RenameChange>(recorded->changes[0]);
    EXPECT_EQ(rename.tail, kAudio.substr(kAudio.size() - 128));
    ASSERT_TRUE(rename.identity);
    EXPECT_EQ(rename.identity, files::identityAt(music.file("Nova - Sky.mp3")));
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
    EXPECT_EQ(batch::undo(state.path().string(), folder, quiet).done, 1);
    EXPECT_EQ(readBytes(music.file("01.mp3")), old);
}

TEST(EditorJournal, SaveTagNamesItsJournalByWhatItDid)
{
    for (const bool tagExists : {true, false}) {
        TempDir music;
        TempDir state;
        const std::string folder = music.path().string();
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
    EXPECT_TRUE(saved.journalFolder.starts_with(state)) << saved.journalFolder;
    const browse::SaveAndRenameResult renamed = browse::saveAndRename(state, folder, "a.mp3", false, nova());
    EXPECT_FALSE(renamed.journalError.empty());
    EXPECT_EQ(renamed.name, "a.mp3");
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    EXPECT_FALSE(std::filesystem::exists(music.file("Nova - Sky.mp3")));
}

// The list's in-place rename: the editor's rules, its own journal, and a
// reason for every name it does not give.
TEST(EditorJournal, RenameFileIsJournalledAndRefusesWhatTheRenameButtonWould)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    writeBytes(music.file("a.mp3"), "A");
    writeBytes(music.file("b.mp3"), "B");
    struct Case {
        const char* name;
        std::string newName;
        browse::SingleRenameResult result;
        int error;
    };
    const Case refused[] = {
        {"taken", "b.mp3", browse::SingleRenameResult::Exists, 0},
        {"slash", "AC/DC.mp3", browse::SingleRenameResult::Refused, 0},
        {"empty", "", browse::SingleRenameResult::Refused, 0},
        {"parent", "..", browse::SingleRenameResult::Refused, 0},
        {"not an MP3", "a.txt", browse::SingleRenameResult::NotMp3, 0},
    };
    for (const Case& c : refused) {
        const browse::NameChangeResult result = browse::renameFile(state.path().string(), folder, "a.mp3", c.newName);
        EXPECT_TRUE(result.journalError.empty()) << c.name;
        EXPECT_EQ(result.rename, c.result) << c.name;
        EXPECT_FALSE(browse::renameFailureText(result.rename, result.error).empty()) << c.name;
    }
    EXPECT_EQ(readBytes(music.file("a.mp3")), "A");
    EXPECT_EQ(readBytes(music.file("b.mp3")), "B");

    // A file gone since it was listed: the system's reason is kept.
    const browse::NameChangeResult gone = browse::renameFile(state.path().string(), folder, "gone.mp3", "c.mp3");
    EXPECT_EQ(gone.rename, browse::SingleRenameResult::Failed);
    EXPECT_EQ(gone.error, ENOENT);
    EXPECT_NE(browse::renameFailureText(gone.rename, gone.error).find(std::strerror(ENOENT)), std::string::npos);

    const browse::NameChangeResult renamed =
        browse::renameFile(state.path().string(), folder, "a.mp3", "\xC5\xBDlt\xC3\xBD.mp3");
    EXPECT_EQ(renamed.rename, browse::SingleRenameResult::Renamed);
    EXPECT_TRUE(browse::renameFailureText(renamed.rename, renamed.error).empty());
    EXPECT_EQ(readBytes(music.file("\xC5\xBDlt\xC3\xBD.mp3")), "A");
    const auto journals = journal::list(state.path().string(), folder);
    ASSERT_FALSE(journals.empty());
    EXPECT_EQ(journal::read(journals.back())->what, browse::kFileRenamedJournal);
    EXPECT_EQ(batch::undo(state.path().string(), folder, quiet).done, 1);
    EXPECT_EQ(readBytes(music.file("a.mp3")), "A");
    EXPECT_FALSE(std::filesystem::exists(music.file("\xC5\xBDlt\xC3\xBD.mp3")));
}
