// The per-file decisions of the three runs, as values: what each would
// write or rename, and what it warns of, from what was read.

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/TagsFromNames.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

using namespace batch;

namespace {

// Stands for a read that found a tag: the record's bytes with error number 0. The plans take such
// values instead of opening files, so these tests need no folder on disk.
FileRead tagged(const RecordBuilder& record)
{
    return {FileRead::Kind::Tag, record.record(), 0};
}

const FileRead kNoTag{FileRead::Kind::NoTag, {}, 0};
// The two failures differ in what follows: a failed open stops the run and is warned of, while an
// unreadable end fails this one file and adds no warning.
const FileRead kOpenFailed{FileRead::Kind::OpenFailed, {}, EACCES};
const FileRead kUnreadable{FileRead::Kind::Unreadable, {}, EIO};

// Keeps the order and any repeats of the warnings but drops their part and text, so the
// comparisons below also fix the order in which losses are reported.
std::vector<Loss> losses(const FilePlan& plan)
{
    std::vector<Loss> all;
    for (const Warning& w : plan.warnings)
        all.push_back(w.loss);
    return all;
}

// A record as the runs write it: blanks after each text.
RecordBuilder blankPadded(std::string_view title, std::string_view artist)
{
    // Every text field has to be given, even the empty ones: a field left out would keep its NULs,
    // the bytes would differ from what a run writes, and the plan would be Done instead of
    // Unchanged. Genre 255 is none.
    return RecordBuilder().title(title, ' ').artist(artist, ' ').album("", ' ').year("", ' ').comment("", ' ').genre(255);
}

} // namespace

TEST(Plan, TagRunsDecideByTheBytes)
{
    MassTagSettings artist;
    artist.setArtist = true;
    artist.fields.artist = "Nova";
    MassTagSettings comment;
    comment.setComment = true;
    // Ticked with no text set, so the run empties the title.
    comment.setTitle = true;
    // Thirty characters fill the whole comment field, bytes 97 to 126 of the record. That covers
    // the zero at 125 and the track number at 126, hence TrackOverwritten for the record with
    // track 9 below.
    comment.fields.comment = std::string(30, 'c');
    const struct {
        const char* what;
        FileRead read;
        const MassTagSettings& settings;
        Status status;
        // Not the same as being written: a file that already holds the result is Unchanged and
        // still counted.
        bool counted;
        std::vector<Loss> losses;
    } cases[] = {
        {"holds the result already", tagged(blankPadded("T", "Nova")), artist, Status::Unchanged, true, {}},
        // The same fields, but NULs where the run writes blanks: written.
        {"NUL padding", tagged(RecordBuilder().title("T").artist("Nova").genre(255)), artist, Status::Done, true, {}},
        {"another artist", tagged(blankPadded("T", "Old")), artist, Status::Done, true, {}},
        {"no tag", kNoTag, artist, Status::Done, true, {}},
        {"title emptied, track lost", tagged(RecordBuilder().title("T").byte(125, 0).byte(126, 9)), comment,
         Status::Done, true, {Loss::FieldEmptied, Loss::TrackOverwritten}},
        {"cannot be opened", kOpenFailed, artist, Status::Stopped, false, {Loss::OpenFailed}},
        {"end cannot be read", kUnreadable, artist, Status::Failed, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FilePlan plan = massTagPlan(c.read, massTagPatch(c.settings));
        EXPECT_EQ(plan.status, c.status);
        EXPECT_EQ(plan.counted, c.counted);
        EXPECT_EQ(losses(plan), c.losses);
        // The plan has to carry the read it was decided from, failed reads included.
        EXPECT_EQ(plan.read, c.read);
    }
    // The emptied field is named.
    const FilePlan plan = massTagPlan(tagged(RecordBuilder().title("T")), massTagPatch(comment));
    // Has to be an ASSERT: front() on an empty vector is undefined.
    ASSERT_FALSE(plan.warnings.empty());
    EXPECT_EQ(plan.warnings.front(), Warning(Loss::FieldEmptied, Part::Title));
}

TEST(Plan, TagsFromNamesWarnsOfWhatTheNameLoses)
{
    const std::string longTitle(40, 't');
    const struct {
        std::string name;
        std::string delimiter;
        // Windows-1250 bytes, as the tag holds them, while the name above is UTF-8.
        std::string artist, title;
        // Compared whole here: the kind of loss, the field it hits and, for a cut, the full text
        // before cutting, such as all 40 characters of the long title.
        std::vector<Warning> warnings;
    } cases[] = {
        {"Nova - Sky.mp3", "-", "Nova", "Sky", {}},
        {"Sky.mp3", "-", "", "Sky", {Warning(Loss::NoDelimiter)}},
        {"Nova - Sky.mp3", "", "", "Nova - Sky", {Warning(Loss::NoDelimiter)}},
        {"X - " + longTitle + ".mp3", "-", "X", std::string(30, 't'), {Warning(Loss::TextCut, Part::Title, longTitle)}},
        {"\xE6\x97\xA5 - Sky.mp3", "-", "?", "Sky", {Warning(Loss::CharacterReplaced, Part::Artist)}},
        // Decomposed letters are composed first: nothing is replaced.
        {"Z\xCC\x8Cltý - Sky.mp3", "-", "\x8Elt\xFD", "Sky", {}},
        // A delimiter found only in the extension: all of the stem is the artist.
        {"Nova.mp3", ".", "Nova", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no old tag there is no field to empty and no equal record to find, so each warning
        // comes from the name alone and the status is Done.
        const FilePlan plan = tagsFromNamePlan(c.name, kNoTag, {c.delimiter, false});
        const tag::Record after = tag::Record::parse(plan.after);
        EXPECT_EQ(after.artist, c.artist);
        EXPECT_EQ(after.title, c.title);
        EXPECT_EQ(plan.warnings, c.warnings);
        EXPECT_EQ(plan.status, Status::Done);
    }
    // What was read decides whether anything is written at all.
    const TagsFromNamesSettings dash{"-", false};
    // blankPadded takes the title first, so this record holds exactly what the name gives.
    EXPECT_EQ(tagsFromNamePlan("Nova - Sky.mp3", tagged(blankPadded("Sky", "Nova")), dash).status, Status::Unchanged);
    EXPECT_EQ(tagsFromNamePlan("Nova - Sky.mp3", kOpenFailed, dash).status, Status::Stopped);
    EXPECT_EQ(tagsFromNamePlan("Nova - Sky.mp3", kUnreadable, dash).status, Status::Failed);
    // Without a delimiter the artist becomes empty, which loses the old "Nova". The emptied field
    // is reported before the missing delimiter.
    EXPECT_EQ(losses(tagsFromNamePlan("Sky.mp3", tagged(blankPadded("Sky", "Nova")), dash)),
              (std::vector<Loss>{Loss::FieldEmptied, Loss::NoDelimiter}));
}

TEST(Plan, NamesFromTagsDecidesEachRename)
{
    const std::set<std::string> taken = {"Taken - Name.mp3"};
    // Takes the place of the disk: one name is occupied and every other is free.
    const NameTaken isTaken = [&](const std::string& name) { return taken.count(name) > 0; };
    // Fills the title field exactly, so the " Part 2" in that case's file name cannot come from
    // the tag and would be lost by the rename.
    const std::string longTitle = std::string(30, 'L');
    const struct {
        const char* what;
        std::string name;
        FileRead read;
        // Filled in even when the rename is refused, as for a taken name or a slash; empty when no
        // tag could be read.
        std::string newName;
        Status status;
        // An Unchanged file counts when it already has its name, but not when it has no tag.
        bool counted;
        std::vector<Loss> losses;
    } cases[] = {
        {"renamed", "x.mp3", tagged(RecordBuilder().title("Sky").artist("Nova")), "Nova - Sky.mp3", Status::Done,
         true, {}},
        {"has the name already", "Nova - Sky.mp3", tagged(RecordBuilder().title("Sky").artist("Nova")),
         "Nova - Sky.mp3", Status::Unchanged, true, {}},
        {"name taken", "x.mp3", tagged(RecordBuilder().title("Name").artist("Taken")), "Taken - Name.mp3",
         Status::Failed, false, {Loss::NameTaken}},
        {"slash", "x.mp3", tagged(RecordBuilder().title("Back").artist("AC/DC")), "AC/DC - Back.mp3", Status::Failed,
         false, {Loss::NameImpossible}},
        {"empty fields", "x.mp3", tagged(RecordBuilder()), " - .mp3", Status::Done, true,
         {Loss::ArtistEmpty, Loss::TitleEmpty}},
        {"number dropped", "01 x.mp3", tagged(RecordBuilder().title("Sky").artist("Nova")), "Nova - Sky.mp3",
         Status::Done, true, {Loss::NumberDropped}},
        {"title cut in the tag", "Nova - " + longTitle + " Part 2.mp3",
         tagged(RecordBuilder().title(longTitle).artist("Nova")), "Nova - " + longTitle + ".mp3", Status::Done, true,
         {Loss::TitleLongerInName}},
        {"no tag", "x.mp3", kNoTag, "", Status::Unchanged, false, {}},
        {"end cannot be read", "x.mp3", kUnreadable, "", Status::Failed, false, {}},
        {"cannot be opened", "x.mp3", kOpenFailed, "", Status::Stopped, false, {Loss::OpenFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FilePlan plan = nameFromTagPlan(c.name, c.read, {"-", false}, isTaken);
        EXPECT_EQ(plan.newName, c.newName);
        EXPECT_EQ(plan.status, c.status);
        EXPECT_EQ(plan.counted, c.counted);
        EXPECT_EQ(losses(plan), c.losses);
    }
}

// The names a rename run has made and given up count before the disk.
TEST(Plan, NamesInRunFollowTheRun)
{
    NamesInRun names;
    // No such folder exists, so the disk finds no name there, and a name reported as taken can
    // come only from the renames recorded below.
    const std::string nowhere = "/nonexistent-ondrel-folder";
    // The arguments are the folder, the wanted name and the file's present name.
    EXPECT_FALSE(names.taken(nowhere, "b.mp3", "a.mp3"));
    names.renamed("a.mp3", "b.mp3");
    EXPECT_TRUE(names.taken(nowhere, "b.mp3", "c.mp3"));
    EXPECT_FALSE(names.taken(nowhere, "a.mp3", "c.mp3"));
    // Renaming back has to undo both entries: a.mp3, given up before, is taken again, and b.mp3,
    // made before, is free.
    names.renamed("b.mp3", "a.mp3");
    EXPECT_TRUE(names.taken(nowhere, "a.mp3", "c.mp3"));
    EXPECT_FALSE(names.taken(nowhere, "b.mp3", "c.mp3"));
}
