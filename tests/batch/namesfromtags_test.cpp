#include "batch/NamesFromTags.h"
#include "batch/Preview.h"
#include "files/FileAccess.h"
#include "files/Paths.h"

#include "BatchFixture.h"
#include "RunRecorder.h"

#include <algorithm>

using namespace batch;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

const RecordBuilder kTag = RecordBuilder().title("Title").artist("Artist").genre(3);

} // namespace

TEST(NameFromTag, Cases)
{
    struct Case {
        const char* name;
        RecordBuilder tag;
        NamesFromTagsSettings settings;
        std::string expected;
    };
    const std::string t30(30, 't');
    const Case cases[] = {
        {"plain", kTag, {"-", false}, "Artist - Title.mp3"},
        {"underscores", kTag, {"-", true}, "Artist_-_Title.mp3"},
        {"blank-filled", RecordBuilder().title("Title", ' ').artist("Artist", ' '), {"-", false}, "Artist - Title.mp3"},
        {"full title beside artist", RecordBuilder().title(t30).artist("Artist"), {"-", false}, "Artist - " + t30 + ".mp3"},
        {"no artist", RecordBuilder().title("Title"), {"-", false}, " - Title.mp3"},
        {"no delimiter", kTag, {"", false}, "Artist  Title.mp3"},
        {"blanks inside", RecordBuilder().title(" Big  Hit ").artist("My Band"), {"-", true}, "My_Band_-_Big__Hit.mp3"},
        // Windows-1250 in the tag, UTF-8 in the name.
        {"code page", RecordBuilder().title("P\xEDse\xF2").artist("\x8Eluva"), {"\xE2\x80\x93", false},
         "\xC5\xBDluva \xE2\x80\x93 P\xC3\xADse\xC5\x88.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameFromTag(tag::Record::parse(c.tag.record()), c.settings), c.expected) << c.name;
}

TEST(NameFromTagFile, Renames)
{
    struct Case {
        const char* name;
        const char* oldName;
        std::string tag; // the record bytes, or none
        const char* occupied; // another file already there, or null
        std::string line;
        bool renamed;
        std::vector<std::string> after; // the folder's names afterwards
        const char* link = nullptr; // a hard link of the file under this name
    };
    const Case cases[] = {
        {"tagged", "x.mp3", kTag.bytes(), nullptr, "x.mp3  ==>  Artist - Title.mp3", true, {"Artist - Title.mp3"}},
        {"upper-case extension", "SONG.MP3", kTag.bytes(), nullptr, "SONG.MP3  ==>  Artist - Title.mp3", true,
         {"Artist - Title.mp3"}},
        {"no tag", "b.mp3", "", nullptr, "b.mp3  ==>  *** NO TAG FOUND *** !", false, {"b.mp3"}},
        {"short file", "s.mp3", "TAG", nullptr, "s.mp3  ==>  *** NO TAG FOUND *** !", false, {"s.mp3"}},
        {"name taken", "x.mp3", kTag.bytes(), "Artist - Title.mp3", "x.mp3  ==>  *** FAILED ***!!", false,
         {"Artist - Title.mp3", "x.mp3"}},
        // Renaming onto another link of the same file would do nothing yet succeed.
        {"name is a hard link of the file", "x.mp3", kTag.bytes(), nullptr, "x.mp3  ==>  *** FAILED ***!!", false,
         {"Artist - Title.mp3", "x.mp3"}, "Artist - Title.mp3"},
        {"already named", "Artist - Title.mp3", kTag.bytes(), nullptr,
         "Artist - Title.mp3  ==>  Artist - Title.mp3", true, {"Artist - Title.mp3"}},
        {"slash", "x.mp3", RecordBuilder().title("Hit").artist("Pop/Rock").bytes(), nullptr,
         "x.mp3  ==>  *** FAILED ***!!", false, {"x.mp3"}},
        {"backslash", "x.mp3", RecordBuilder().title("A\\B").artist("C").bytes(), nullptr,
         "x.mp3  ==>  *** FAILED ***!!", false, {"x.mp3"}},
        {"colon", "x.mp3", RecordBuilder().title("Re: Mix").artist("C").bytes(), nullptr,
         "x.mp3  ==>  *** FAILED ***!!", false, {"x.mp3"}},
        {"no artist", " x.mp3", RecordBuilder().title("Title").bytes(), nullptr, "x.mp3  ==>  - Title.mp3", true,
         {" - Title.mp3"}},
        {"code page", "x.mp3", RecordBuilder().title("\x8A\x9A").artist("\xC8").bytes(), nullptr,
         "x.mp3  ==>  \xC4\x8C - \xC5\xA0\xC5\xA1.mp3", true, {"\xC4\x8C - \xC5\xA0\xC5\xA1.mp3"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string content = kAudio + c.tag;
        writeBytes(dir.file(c.oldName), content);
        if (c.occupied)
            writeBytes(dir.file(c.occupied), "other");
        if (c.link)
            fs::create_hard_link(dir.file(c.oldName), dir.file(c.link));
        const Outcome outcome = nameFromTagFile(dir.file(c.oldName), {"-", false});
        EXPECT_EQ(outcome.next, Next::GoOn) << c.name;
        EXPECT_EQ(outcome.reportLine, c.line) << c.name;
        EXPECT_EQ(outcome.counted, c.renamed) << c.name;
        EXPECT_EQ(namesIn(dir), c.after) << c.name;
        if (c.renamed) {
            EXPECT_EQ(readBytes(dir.file(c.after.front())), content) << c.name;
        }
        if (c.occupied) {
            EXPECT_EQ(readBytes(dir.file(c.occupied)), "other") << c.name;
        }
        if (c.link) {
            EXPECT_EQ(readBytes(dir.file(c.oldName)), content) << c.name;
            EXPECT_EQ(readBytes(dir.file(c.link)), content) << c.name;
        }
    }
}

TEST(NameFromTagFile, SameTagTwiceRenamesTheFirstOnly)
{
    TempDir dir;
    writeBytes(dir.file("1.mp3"), kAudio + kTag.bytes());
    writeBytes(dir.file("2.mp3"), kAudio + "x" + kTag.bytes());
    EXPECT_TRUE(nameFromTagFile(dir.file("1.mp3"), {"-", false}).counted);
    const Outcome second = nameFromTagFile(dir.file("2.mp3"), {"-", false});
    EXPECT_FALSE(second.counted);
    EXPECT_EQ(second.reportLine, "2.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(readBytes(dir.file("Artist - Title.mp3")), kAudio + kTag.bytes());
    EXPECT_EQ(readBytes(dir.file("2.mp3")), kAudio + "x" + kTag.bytes());
}

TEST(NameFromTagFile, OpenFailureStops)
{
    TempDir dir;
    std::vector<const char*> names = {"gone.mp3"};
#ifndef _WIN32
    // Windows keeps its named pipes out of folders.
    ASSERT_EQ(mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0); // must not wait for a writer
    names.push_back("pipe.mp3");
#endif
    for (const char* name : names) {
        const Outcome outcome = nameFromTagFile(dir.file(name), {"-", false});
        EXPECT_EQ(outcome.next, Next::Stop) << name;
        ASSERT_TRUE(outcome.failedOpen) << name;
        EXPECT_EQ(*outcome.failedOpen, tag::OpenMode::Read) << name;
        EXPECT_TRUE(outcome.reportLine.empty()) << name;
    }
}

TEST(FilePath, OneDelimiterBetweenFolderAndName)
{
    const std::string d(1, files::pathDelimiter());
    EXPECT_EQ(files::pathInFolder("/", "a.mp3"), d + "a.mp3");
    EXPECT_EQ(files::pathInFolder("/music", "a.mp3"), "/music" + d + "a.mp3");
    EXPECT_EQ(files::pathInFolder("/music/", "a.mp3"), "/music" + d + "a.mp3");
    EXPECT_EQ(files::fileNameOf("/music/ a.mp3"), " a.mp3");
}

// A new name that is the file's own in other letter case is left to the
// rename, which makes it where the file system ignores case: there the disk
// says the name exists, since it finds the file itself. Letters beyond ASCII
// count as ASCII ones do; any other name is for the disk to answer.
TEST(NamesInRun, TheFilesOwnNameInOtherLetterCaseIsNotTaken)
{
    struct Case {
        const char* name;
        const char* from;
        bool taken; // when the disk says the name exists
    };
    const Case cases[] = {
        {"Band - Song.mp3", "band - SONG.mp3", false},
        {"\xC5\xBDlt\xC3\xBD kvet - R\xC3\xA1no.mp3", "\xC5\xBElt\xC3\xBD kvet - R\xC3\xA1no.mp3", false},
        {"\xC3\x89lan - X.mp3", "\xC3\xA9lan - X.mp3", false},
        {"\xC4\x8C\xC3\x81S.mp3", "\xC4\x8D\xC3\xA1s.mp3", false},
        // Other letters, not other case.
        {"Elan - X.mp3", "\xC3\xA9lan - X.mp3", true},
        {"Band - Song 2.mp3", "band - song.mp3", true},
        {"Strasse.mp3", "Stra\xC3\x9F" "e.mp3", true},
    };
    const NamesInRun names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.takenKnowing(c.name, c.from, true), c.taken);
        EXPECT_FALSE(names.takenKnowing(c.name, c.from, false));
    }
}

// A file whose tag gives its own name in other letter case: the preview
// promises the rename the run makes, on a case-blind folder (where the disk
// finds the new name, being the file itself) as on a case-keeping one.
TEST(NamesFromTagsRun, APreviewOfAChangeOfLetterCasePromisesWhatTheRunDoes)
{
    struct Case {
        const char* name;
        std::string artist; // Windows-1250, as the tag holds it
        std::string renamed;
    };
    const Case cases[] = {
        {"band - r\xC3\xA1no.mp3", "Band", "Band - r\xC3\xA1no.mp3"},
        {"\xC5\xBElt\xC3\xBD - r\xC3\xA1no.mp3", "\x8Elt\xFD", "\xC5\xBDlt\xC3\xBD - r\xC3\xA1no.mp3"},
        {"\xC3\xA9lan - r\xC3\xA1no.mp3", "\xC9lan", "\xC3\x89lan - r\xC3\xA1no.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        TempDir dir;
        const std::string content = kAudio + RecordBuilder().artist(c.artist).title("r\xE1no").bytes();
        writeBytes(dir.file(c.name), content);
        const std::string line = std::string(c.name) + "  ==>  " + c.renamed;
        const NamesFromTagsSettings settings{"-", false};
        RunRecorder preview;
        run(dir.path().string(), {c.name}, namesFromTagsPreview(settings, Id3v2Lines::Skipped), preview);
        EXPECT_NE(std::find(preview.lines.begin(), preview.lines.end(), line), preview.lines.end())
            << ::testing::PrintToString(preview.lines);
        RunRecorder made;
        run(dir.path().string(), {c.name}, namesFromTagsJob(settings), made);
        EXPECT_NE(std::find(made.lines.begin(), made.lines.end(), line), made.lines.end())
            << ::testing::PrintToString(made.lines);
        // One file, under the new name: which spelling a case-blind folder
        // shows is its own business (wine keeps the old one).
        EXPECT_EQ(namesIn(dir).size(), 1u);
        EXPECT_EQ(readBytes(dir.file(c.renamed)), content);
    }
}
