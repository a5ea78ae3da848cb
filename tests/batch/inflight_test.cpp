// Runs with many files in flight against the same runs one file after
// another: the report, the folder, the journal and the undo must not differ
// by a byte. The folders are made for what the order of the files decides:
// a file that cannot be opened (the run stops there), renames onto names
// that other renames free or take, two files whose tags give one name, and
// two names of one file.

#include "batch/Journalled.h"
#include "batch/Preview.h"
#include "files/Ordered.h"
#include "journal/Journal.h"
#include "v2/Id3v2.h"
#include "batch/Undo.h"

#include "BatchFixture.h"
#include "FolderSnapshot.h"
#include "Id3v2Files.h"
#include "InFlightWidth.h"
#include "RunRecorder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace batch;

namespace {

// Everything a run tells, in order; paths as names, as the folders of two
// runs differ.
const RunRecorder::Transcribe kEverything{.outcomes = true, .pathsAsNames = true};

// The journal as undo reads it, as text: which file was there is told by
// whether it was recorded, not by its number, which differs between two
// copies of a folder.
std::vector<std::string> journalText(const TempDir& state, const TempDir& music)
{
    std::vector<std::string> text;
    for (const std::string& path : journal::list(state.path().string(), music.path().string())) {
        const std::optional<journal::Journal> journal = journal::read(path);
        if (!journal) {
            text.push_back("unreadable " + path);
            continue;
        }
        text.push_back(journal->what + " unreadable " + std::to_string(journal->unreadable));
        for (std::size_t i = 0; i < journal->changes.size(); ++i) {
            const auto standing = std::to_string(static_cast<int>(journal->standing[i]));
            if (const auto* tag = std::get_if<journal::TagChange>(&journal->changes[i])) {
                text.push_back("tag " + tag->name + " " + std::to_string(tag->before.length) + " " + tag->before.tail
                               + " " + std::to_string(tag->after.length) + " " + tag->after.tail + " " + standing);
            } else {
                const auto& rename = std::get<journal::RenameChange>(journal->changes[i]);
                text.push_back("rename " + rename.from + " " + rename.to + " " + rename.tail + " "
                               + (rename.identity ? "identified" : "-") + " " + standing);
            }
        }
    }
    return text;
}

enum class Kind { MassTag, TagsFromNames, NamesFromTags, FromId3v2, RemoveTag };
const Kind kKinds[] = {Kind::MassTag, Kind::TagsFromNames, Kind::NamesFromTags, Kind::FromId3v2, Kind::RemoveTag};

Action actionOf(Kind kind)
{
    switch (kind) {
    case Kind::MassTag: {
        MassTagSettings settings;
        settings.setArtist = settings.setComment = true;
        settings.fields.artist = "Someone";
        settings.fields.comment = "short";
        return {settings};
    }
    case Kind::TagsFromNames: return {TagsFromNamesSettings{"-", false}};
    case Kind::NamesFromTags: return {NamesFromTagsSettings{"-", false}};
    case Kind::FromId3v2: return {FromId3v2Settings{}};
    case Kind::RemoveTag: return {RemoveTagSettings{}};
    }
    return {};
}

std::string tagged(const std::string& artist, const std::string& title)
{
    return kAudio + RecordBuilder().artist(artist).title(title).byte(125, 0).byte(126, 7).bytes();
}

// A folder of the table: made afresh in `dir`, answering the listed names.
using Maker = std::function<std::vector<std::string>(const TempDir& dir)>;

// Forty files, every third without a tag, the others named by their tags
// as the rename would name them in some other order; every fourth has an
// ID3v2 tag to fill from.
std::vector<std::string> plain(const TempDir& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Band - Song " + std::to_string(100 + i) + ".mp3";
        const std::string head = i % 4 == 0 ? id3v24({{"TPE1", "Other " + std::to_string(i)}, {"TRCK", "9"}}) : "";
        writeBytes(dir.file(name), head + (i % 3 == 0 ? kAudio : tagged("Act", "Tune " + std::to_string(i))));
        names.push_back(name);
    }
    return names;
}

Maker cannotOpenAt(std::size_t k)
{
    return [k](const TempDir& dir) {
        std::vector<std::string> names = plain(dir);
        // A folder with a file's name: the open fails, the run stops there.
        std::filesystem::remove(dir.path() / names[k]);
        std::filesystem::create_directory(dir.path() / names[k]);
        return names;
    };
}

// Renames onto names that other listed files have: one freed by a rename
// before (it succeeds), one freed only by a rename after (it fails), one
// taken by a file that is not listed.
std::vector<std::string> collisions(const TempDir& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "X - " + std::to_string(i) + ".mp3";
        std::string title;
        switch (i % 3) {
        case 0: title = "new " + std::to_string(i); break;
        case 1: title = std::to_string(i - 1); break;
        case 2: title = std::to_string(i + 1); break;
        }
        writeBytes(dir.file(name), tagged("X", title));
        names.push_back(name);
    }
    writeBytes(dir.file("Y - taken.mp3"), "not listed");
    writeBytes(dir.file("Z - 0.mp3"), tagged("Y", "taken"));
    names.push_back("Z - 0.mp3");
    return names;
}

// Tags that give two, or three, files one name: the first takes it.
std::vector<std::string> sameNames(const TempDir& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < 36; ++i) {
        const std::string name = "S - " + std::to_string(i) + ".mp3";
        writeBytes(dir.file(name), tagged("Same", "Name " + std::to_string(i / 3)));
        names.push_back(name);
    }
    return names;
}

// A file listed under two names (a hard link): what the second name finds
// is what the first left.
std::vector<std::string> twoNamesOfOneFile(const TempDir& dir)
{
    std::vector<std::string> names = plain(dir);
    std::filesystem::remove(dir.path() / names[4]);
    std::filesystem::create_hard_link(dir.path() / names[3], dir.path() / names[4]);
    std::filesystem::remove(dir.path() / names[21]);
    std::filesystem::create_hard_link(dir.path() / names[2], dir.path() / names[21]);
    return names;
}

struct Row {
    const char* name;
    Maker make;
};

// Where two lists part, or nothing when they do not.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>";
        const std::string y = i < b.size() ? b[i] : "<none>";
        if (x != y)
            return "line " + std::to_string(i) + ": \"" + x + "\" against \"" + y + "\"";
    }
    return {};
}

// Files that answer as slowly as on a share while the object lives, so
// that a run spreads them over its threads (on a local disk it does them in
// its own thread, in order); `also` is called before each call as well.
class SlowFiles {
public:
    explicit SlowFiles(std::function<void(files::testing::Call)> also = {})
    {
        files::testing::setBeforeEachCall([also = std::move(also)](files::testing::Call call) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (also)
                also(call);
        });
    }
    SlowFiles(const SlowFiles&) = delete;
    SlowFiles& operator=(const SlowFiles&) = delete;
    ~SlowFiles() { files::testing::setBeforeEachCall({}); }
};

// What one run shows and leaves.
struct Seen {
    std::vector<std::string> lines;
    std::string result;
    FolderContents after;
    std::vector<std::string> journal;
    std::vector<std::string> undoLines;
    FolderContents undone;
    std::vector<std::string> previewLines;
};

Seen runWith(int width, const Row& row, Kind kind)
{
    const InFlightWidth inFlight(width);
    // One file after another has nothing to spread.
    const std::optional<SlowFiles> slow = width > 1 ? std::make_optional<SlowFiles>() : std::nullopt;
    TempDir music;
    TempDir state;
    const std::vector<std::string> names = row.make(music);
    Seen seen;
    const Action action = actionOf(kind);
    RunRecorder preview(kEverything);
    run(music.path().string(), names, action.preview(), preview);
    seen.previewLines = preview.calls;

    RunRecorder transcript(kEverything);
    RunResult result;
    {
        // As runJournalled journals the run.
        auto writer = journal::Writer::begin(state.path().string(), music.path().string(), action.journalName());
        result = run(music.path().string(), names, action.job(writer.get()), transcript);
    }
    seen.lines = transcript.calls;
    seen.result = std::to_string(static_cast<int>(result.end)) + " " + std::to_string(result.worked) + " "
                  + std::to_string(result.counted) + " " + std::to_string(static_cast<int>(result.stop));
    seen.after = folderContents(music.path());
    seen.journal = journalText(state, music);
    batch::undo(state.path().string(), music.path().string(),
                  [&](std::string_view line) { seen.undoLines.emplace_back(line); });
    // The time of the journal in its report line differs between the runs.
    if (seen.undoLines.size() > 3)
        seen.undoLines[3] = seen.undoLines[3].substr(0, seen.undoLines[3].find(','));
    seen.undone = folderContents(music.path());
    return seen;
}

const Row kRows[] = {
    {"plain", plain},
    {"cannot open the first", cannotOpenAt(0)},
    {"cannot open the sixth", cannotOpenAt(5)},
    {"cannot open the 18th", cannotOpenAt(17)},
    {"cannot open the last", cannotOpenAt(39)},
    {"renames onto names in use", collisions},
    {"names two files would take", sameNames},
    {"two names of one file", twoNamesOfOneFile},
};

} // namespace

TEST(InFlight, ManyInFlightShowRecordAndLeaveWhatOneAfterAnotherDoes)
{
    for (const Row& row : kRows) {
        for (const Kind kind : kKinds) {
            const Seen one = runWith(1, row, kind);
            for (const int width : {3, 32}) {
                SCOPED_TRACE(std::string(row.name) + ", run " + std::to_string(static_cast<int>(kind)) + ", "
                             + std::to_string(width) + " in flight");
                const Seen many = runWith(width, row, kind);
                EXPECT_EQ(firstDifference(many.previewLines, one.previewLines), "");
                EXPECT_EQ(firstDifference(many.lines, one.lines), "");
                EXPECT_EQ(many.result, one.result);
                EXPECT_TRUE(many.after == one.after); // whole files: not printed
                EXPECT_EQ(firstDifference(many.journal, one.journal), "");
                EXPECT_EQ(firstDifference(many.undoLines, one.undoLines), "");
                EXPECT_TRUE(many.undone == one.undone);
            }
        }
    }
}

// The table's folders do what they are for: without that, the test above
// would compare runs that never meet a stop or a taken name.
TEST(InFlight, TheFoldersMeetWhatTheyAreMadeFor)
{
    const Seen stopped = runWith(1, kRows[3], Kind::MassTag);
    EXPECT_EQ(stopped.result, "2 18 17 1"); // StopWithSummary at file 18, 17 counted, OpenFailed
    // A build that reads no ID3v2 values leaves every file alone.
    const Seen filled = runWith(1, kRows[0], Kind::FromId3v2);
    EXPECT_EQ(filled.lines.back(), v2::readsValues() ? "line Filled tags from ID3v2 in 10 files."
                                                     : "line Filled tags from ID3v2 in 0 files.");
    const Seen collided = runWith(1, kRows[5], Kind::NamesFromTags);
    EXPECT_NE(std::find_if(collided.lines.begin(), collided.lines.end(),
                           [](const std::string& line) { return line.ends_with("*** FAILED ***!!"); }),
              collided.lines.end());
    EXPECT_NE(std::find_if(collided.lines.begin(), collided.lines.end(),
                           [](const std::string& line) { return line.find("  ==>  X - ") != std::string::npos; }),
              collided.lines.end());
}

#ifndef _WIN32
// A run killed part way with many files in flight (some changes of its
// window made, some only recorded) is taken back completely.
TEST(InFlight, KilledPartWayIsUndoneCompletely)
{
    const InFlightWidth inFlight(8);
    for (const Kind kind : kKinds) {
        for (const int k : {0, 5, 37}) {
            for (const Row& row : {kRows[0], kRows[5]}) {
                SCOPED_TRACE(std::string(row.name) + ", run " + std::to_string(static_cast<int>(kind)) + ", killed at "
                             + std::to_string(k));
                TempDir music;
                TempDir state;
                const std::vector<std::string> names = row.make(music);
                const FolderContents before = folderContents(music.path());

                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    auto writer = journal::Writer::begin(state.path().string(), music.path().string(), "Run");
                    // Killed outright in the middle of making the changes of a window.
                    std::atomic<int> applied{0};
                    const SlowFiles slow([&](files::testing::Call call) {
                        if (call == files::testing::Call::Apply && applied.fetch_add(1) == k)
                            raise(SIGKILL);
                    });
                    RunRecorder quiet;
                    run(music.path().string(), names, actionOf(kind).job(writer.get()), quiet);
                    raise(SIGKILL);
                }
                int status = 0;
                waitpid(child, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status));
                // Nothing of those names has an ID3v2 tag to fill from.
                if (k == 37 && (kind != Kind::FromId3v2 || std::string(row.name) == "plain")) {
                    EXPECT_FALSE(folderContents(music.path()) == before);
                }
                const batch::UndoResult undone =
                    batch::undo(state.path().string(), music.path().string(), [](std::string_view) {});
                EXPECT_EQ(undone.skipped, 0);
                EXPECT_TRUE(folderContents(music.path()) == before);
            }
        }
    }
}
#endif

#ifndef _WIN32
namespace {

// Runs `work` in a child process whose descriptors are limited to `limit`,
// as by `ulimit -n`; its exit status.
int underDescriptorLimit(rlim_t limit, const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        rlimit low{};
        getrlimit(RLIMIT_NOFILE, &low);
        low.rlim_cur = limit;
        setrlimit(RLIMIT_NOFILE, &low);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Whatever width is asked for, a window holds no more files open than the
// process has descriptors left: a run, and its undo, that one file after
// another finishes under a low limit finish under it with many in flight.
TEST(InFlight, AnyWidthWorksUnderTheDescriptorLimitThatOneAtATimeWorksUnder)
{
    for (const int width : {1, 8, 32, 256}) {
        for (const Kind kind : {Kind::MassTag, Kind::NamesFromTags}) {
            SCOPED_TRACE(std::to_string(width) + " in flight, run " + std::to_string(static_cast<int>(kind)));
            const InFlightWidth inFlight(width);
            TempDir music;
            TempDir state;
            const std::vector<std::string> names = plain(music);
            const FolderContents before = folderContents(music.path());
            // Forty files, and the test's own descriptors, under a limit of 40.
            const int ran = underDescriptorLimit(40, [&] {
                auto writer = journal::Writer::begin(state.path().string(), music.path().string(), "Run");
                RunRecorder quiet;
                const SlowFiles slow;
                const RunResult result = run(music.path().string(), names, actionOf(kind).job(writer.get()), quiet);
                return result.end == Next::GoOn && result.worked == 40 ? 0 : 1;
            });
            ASSERT_EQ(ran, 0);
            const FolderContents changed = folderContents(music.path());
            EXPECT_FALSE(changed == before);
            const int undone = underDescriptorLimit(40, [&] {
                const batch::UndoResult result =
                    batch::undo(state.path().string(), music.path().string(), [](std::string_view) {});
                return result.skipped == 0 ? 0 : 1;
            });
            EXPECT_EQ(undone, 0);
            EXPECT_TRUE(folderContents(music.path()) == before);
        }
    }
}
#endif

// Two tags that give names differing only in letter case give one name on a
// folder blind to case. Made in one window the two renames would race for
// it; the second waits for the next window instead, and the folder decides
// as it does one file after another: a case-keeping one takes both names, a
// case-blind one finds the second taken. Letters beyond ASCII are letters
// as ASCII ones are.
TEST(InFlight, NamesDifferingOnlyInLetterCaseAreMadeOneAfterTheOther)
{
    struct Pair {
        const char* letters;
        std::string firstArtist; // Windows-1250, as the tags hold them
        std::string secondArtist;
        std::string firstName; // the names they give
        std::string secondName;
    };
    const Pair pairs[] = {
        {"E and e", "Elan", "elan", "Elan - X.mp3", "elan - X.mp3"},
        {"E and e with acute", "\xC9lan", "\xE9lan", "\xC3\x89lan - X.mp3", "\xC3\xA9lan - X.mp3"},
        {"Z and z with caron", "\x8Elt\xFD", "\x9Elt\xDD", "\xC5\xBDlt\xC3\xBD - X.mp3", "\xC5\xBElt\xC3\x9D - X.mp3"},
        {"C and c with caron", "\xC8" "as", "\xE8" "AS", "\xC4\x8C" "as - X.mp3", "\xC4\x8D" "AS - X.mp3"},
    };
    const InFlightWidth inFlight(32);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.letters);
        TempDir probe;
        writeBytes(probe.file(p.firstName), "");
        const bool caseBlind = std::filesystem::exists(pathOfUtf8(probe.file(p.secondName)));

        TempDir music;
        writeBytes(music.file("1.mp3"), tagged(p.firstArtist, "X"));
        writeBytes(music.file("2.mp3"), tagged(p.secondArtist, "X"));
        // The calls as the windows make them: the second file, read in the
        // first window, is read again in a window of its own.
        std::vector<std::string> calls;
        RunResult result;
        RunRecorder transcript;
        {
            const SlowFiles slow([&](files::testing::Call call) {
                calls.push_back(call == files::testing::Call::Read ? "read" : "rename");
            });
            result = run(music.path().string(), {"1.mp3", "2.mp3"}, actionOf(Kind::NamesFromTags).job(nullptr),
                         transcript);
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"read", "read", "rename", "read", "rename"}));
        const auto said = [&](const std::string& line) {
            return std::find(transcript.lines.begin(), transcript.lines.end(), line) != transcript.lines.end();
        };
        EXPECT_TRUE(said("1.mp3  ==>  " + p.firstName));
        EXPECT_TRUE(said(caseBlind ? "2.mp3  ==>  *** FAILED ***!!" : "2.mp3  ==>  " + p.secondName))
            << ::testing::PrintToString(transcript.lines);
        EXPECT_EQ(result.counted, caseBlind ? 1 : 2);
        EXPECT_EQ(readBytes(music.file(p.firstName)), tagged(p.firstArtist, "X"));
        EXPECT_EQ(readBytes(music.file(caseBlind ? "2.mp3" : p.secondName)), tagged(p.secondArtist, "X"));
    }
}
