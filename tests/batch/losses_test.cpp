#include "batch/Losses.h"
#include "batch/Report.h"

#include "BatchFixture.h"
#include "RunRecorder.h"

#include <map>

using namespace batch;

namespace {

// A file with a tag of artist "Good", title "Song" and track 7, as many
// rippers leave them.
std::string goodTag(std::string_view artist = "Good", std::string_view title = "Song")
{
    return RecordBuilder().title(title).artist(artist).album("Album").byte(125, 0).byte(126, 7).bytes();
}

MassTagSettings massTag(void (*tick)(MassTagSettings&))
{
    MassTagSettings settings;
    tick(settings);
    return settings;
}

struct Case {
    const char* what;
    std::string name;
    std::string tag; // empty: the file has none
    Action action;
    std::vector<Loss> expected; // the losses of the file, in the plan's order
};

std::vector<Case> cases()
{
    const Action namesFromTags{NamesFromTagsSettings{"-", false}};
    const Action tagsFromNames{TagsFromNamesSettings{"-", false}};
    return {
        {"a ticked empty artist empties a good one", "a.mp3", goodTag(),
         Action{massTag([](MassTagSettings& s) { s.setArtist = true; })}, {Loss::FieldEmptied}},
        {"a genre ticked with none takes a genre of the list away", "a.mp3",
         RecordBuilder().title("Song").artist("Good").genre(17).bytes(),
         Action{massTag([](MassTagSettings& s) { s.setGenre = true; })}, {Loss::FieldEmptied}},
        {"a genre ticked with none loses nothing where there was none", "a.mp3",
         RecordBuilder().title("Song").artist("Good").genre(tag::kNoGenre).bytes(),
         Action{massTag([](MassTagSettings& s) { s.setGenre = true; })}, {}},
        {"a ticked artist replaces one: nothing is lost", "a.mp3", goodTag(),
         Action{massTag([](MassTagSettings& s) {
             s.setArtist = true;
             s.fields.artist = "Other";
         })},
         {}},
        {"a 30-byte comment overwrites the track", "a.mp3", goodTag(),
         Action{massTag([](MassTagSettings& s) {
             s.setComment = true;
             s.fields.comment = std::string(30, 'c');
         })},
         {Loss::TrackOverwritten}},
        {"a file without a tag loses nothing", "a.mp3", "",
         Action{massTag([](MassTagSettings& s) { s.setArtist = true; })}, {}},
        {"a name without a delimiter empties the artist", "01 Track.mp3", goodTag(), tagsFromNames,
         {Loss::FieldEmptied}},
        {"a name with both parts loses nothing", "Good - Song.mp3", goodTag("Bad", "Old"), tagsFromNames, {}},
        {"a long title is cut", "Good - " + std::string(40, 't') + ".mp3", "", tagsFromNames, {Loss::TextCut}},
        {"a character Windows-1250 lacks", "Good - \xE6\x97\xA5.mp3", "", tagsFromNames,
         {Loss::CharacterReplaced}},
        {"a name of an empty artist", "x.mp3", goodTag(""), namesFromTags, {Loss::ArtistEmpty}},
        {"a name of an empty title", "x.mp3", goodTag("Good", ""), namesFromTags, {Loss::TitleEmpty}},
        {"a name of both", "x.mp3", goodTag("Good", "Song"), namesFromTags, {}},
        {"a file already so named", "Good - Song.mp3", goodTag(), namesFromTags, {}},
    };
}

// Whether the preview of a run found a file that would lose a value: what
// the check must say without reading, where it says anything at all.
bool anyFileLoses(const RunRecorder& preview)
{
    bool lost = false;
    for (const auto& [name, outcome] : preview.outcomes) {
        for (const Warning& w : outcome.warnings)
            lost = lost || (outcome.status == Status::Done && destroys(w.loss));
    }
    return lost;
}

} // namespace

// Each case on a folder of its own: the losses found are exactly the
// destroying warnings of the file's plan, and nothing is written.
TEST(Losses, FoundFromThePlans)
{
    for (const Case& c : cases()) {
        TempDir music;
        const std::string bytes = kAudio + c.tag;
        writeBytes(music.file(c.name), bytes);
        const Losses losses = findLosses(music.path().string(), {c.name}, c.action);
        std::vector<Loss> found;
        for (const FileLoss& file : losses.files) {
            EXPECT_EQ(file.name, c.name) << c.what;
            for (const Warning& w : file.losses)
                found.push_back(w.loss);
        }
        EXPECT_EQ(found, c.expected) << c.what;
        EXPECT_EQ(losses.any(), !c.expected.empty()) << c.what;
        EXPECT_EQ(readBytes(music.file(c.name)), bytes) << c.what;
    }
}

// A file the run has already been over holds the cut text: the run
// writes nothing there, and nothing more is lost.
TEST(Losses, ASecondRunLosesNothingMore)
{
    TempDir music;
    const std::string name = "Good - " + std::string(40, 't') + ".mp3";
    writeBytes(music.file(name), kAudio + goodTag());
    const Action action{TagsFromNamesSettings{"-", false}};
    ASSERT_TRUE(findLosses(music.path().string(), {name}, action).any());
    RunRecorder quiet;
    run(music.path().string(), {name}, action.job(nullptr), quiet);
    EXPECT_FALSE(findLosses(music.path().string(), {name}, action).any());
}

// A rename that would not happen takes nothing, however empty its parts.
TEST(Losses, ARenameRefusedLosesNothing)
{
    TempDir music;
    writeBytes(music.file("a.mp3"), kAudio + goodTag("", "Song"));
    writeBytes(music.file(" - Song.mp3"), kAudio);
    const Losses losses
        = findLosses(music.path().string(), {"a.mp3", " - Song.mp3"}, Action{NamesFromTagsSettings{"-", false}});
    EXPECT_FALSE(losses.any());
}

// Four good artists of "01 Track.mp3"... emptied by tab 3: four files
// counted under one kind, each named.
TEST(Losses, CountsFilesPerKind)
{
    TempDir music;
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i) {
        names.push_back("0" + std::to_string(i) + " Track.mp3");
        writeBytes(music.file(names.back()), kAudio + goodTag());
    }
    names.push_back("Good - " + std::string(40, 'x') + ".mp3");
    writeBytes(music.file(names.back()), kAudio + goodTag());
    const Losses losses = findLosses(music.path().string(), names, Action{TagsFromNamesSettings{"-", false}});
    ASSERT_EQ(losses.files.size(), 5u);
    EXPECT_EQ(losses.filesLosing(Loss::FieldEmptied), 4);
    EXPECT_EQ(losses.filesLosing(Loss::TextCut), 1);
    EXPECT_EQ(losses.filesLosing(Loss::TrackOverwritten), 0);
    EXPECT_EQ(losses.files[0].name, "01 Track.mp3");
    EXPECT_EQ(lossText(losses.files[0].losses[0]), "artist becomes empty");
}

// A mass tag that cannot destroy anything is answered without reading a
// file. For each setting, over files of every kind, the answer without
// reading must never hide a loss that the preview of every file finds.
TEST(Losses, AMassTagAnsweredUnreadHidesNoLoss)
{
    struct Setting {
        const char* what;
        void (*tick)(MassTagSettings&);
    };
    const Setting settings[] = {
        {"artist", [](MassTagSettings& s) { s.setArtist = true, s.fields.artist = "Nova"; }},
        {"empty artist", [](MassTagSettings& s) { s.setArtist = true; }},
        {"blank title", [](MassTagSettings& s) { s.setTitle = true, s.fields.title = "   "; }},
        {"empty year", [](MassTagSettings& s) { s.setYear = true; }},
        {"28-byte comment", [](MassTagSettings& s) { s.setComment = true, s.fields.comment = std::string(28, 'c'); }},
        {"29-byte comment", [](MassTagSettings& s) { s.setComment = true, s.fields.comment = std::string(29, 'c'); }},
        {"empty comment", [](MassTagSettings& s) { s.setComment = true; }},
        {"genre", [](MassTagSettings& s) { s.setGenre = true, s.fields.genre = 17; }},
        {"track", [](MassTagSettings& s) { s.setTrack = true, s.fields.track = 3; }},
        {"track taken away", [](MassTagSettings& s) { s.setTrack = true; }},
        {"comment and track",
         [](MassTagSettings& s) {
             s.setComment = true, s.fields.comment = "c";
             s.setTrack = true, s.fields.track = 3;
         }},
    };
    TempDir music;
    const std::vector<std::string> names = {"good.mp3", "long comment.mp3", "empty.mp3", "none.mp3"};
    writeBytes(music.file(names[0]), kAudio + goodTag());
    writeBytes(music.file(names[1]), kAudio + RecordBuilder().artist("A").comment(std::string(30, 'x')).bytes());
    writeBytes(music.file(names[2]), kAudio + RecordBuilder().bytes());
    writeBytes(music.file(names[3]), kAudio);

    int unread = 0;
    for (const Setting& setting : settings) {
        MassTagSettings s;
        setting.tick(s);
        const Action action{s};
        RunRecorder everyFile;
        run(music.path().string(), names, action.preview(Id3v2Lines::Skipped), everyFile);
        if (!massTagCanDestroy(s)) {
            ++unread;
            EXPECT_FALSE(anyFileLoses(everyFile)) << setting.what;
        }
        EXPECT_EQ(findLosses(music.path().string(), names, action).any(), anyFileLoses(everyFile)) << setting.what;
    }
    EXPECT_GT(unread, 0);
}

// Tags from names are answered from the names alone when no name can cost
// a value. For each name, over files of every kind, the answer must never
// hide a loss that the preview of every file finds.
TEST(Losses, TagsFromNamesAnsweredUnreadHidesNoLoss)
{
    const std::string names[] = {
        "Good - Song.mp3",
        "01 Track.mp3",
        " - Song.mp3",
        "Good - .mp3",
        "Good - " + std::string(40, 't') + ".mp3",
        "Good - " + std::string(30, 't') + ".mp3",
        "Good - \xE6\x97\xA5.mp3",
        "x - " + std::string(30, 'x') + ".mp3",
    };
    const std::string tags[] = {goodTag(), goodTag("", ""), RecordBuilder().bytes(), ""};
    const Action action{TagsFromNamesSettings{"-", false}};
    for (const std::string& name : names) {
        for (const std::string& tag : tags) {
            TempDir music;
            writeBytes(music.file(name), kAudio + tag);
            RunRecorder everyFile;
            run(music.path().string(), {name}, action.preview(Id3v2Lines::Skipped), everyFile);
            EXPECT_EQ(findLosses(music.path().string(), {name}, action).any(), anyFileLoses(everyFile)) << name;
        }
    }
}
