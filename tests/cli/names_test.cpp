// The forms of the command line beyond one folder: files named, names on
// standard input, folder trees; quiet runs, list layouts, remove, history,
// the dry runs of undo and redo, and the run's results in JSON.

#include "cli/Commands.h"
#include "cli/Targets.h"

#include "CliFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CliNames : public CliFixture {
protected:
    // A folder of files with names a shell trips over.
    void awkwardFolder(const std::string& folder) const
    {
        write(folder + "/b.mp3", tagged("Title", "Artist"));
        write(folder + "/A - ' quote.mp3", kAudio);
        write(folder + "/ leading blank.MP3", tagged("x", "y"));
        // Windows takes no quotation mark in a name: guillemets there.
        write(folder + (kWindows ? "/\xC5\xBElt\xC3\xBD \xC2\xABk\xC3\xB4\xC5\x88\xC2\xBB.mp3"
                                 : "/\xC5\xBElt\xC3\xBD \"k\xC3\xB4\xC5\x88\".mp3"),
              tagged("", ""));
        write(folder + "/notes.txt", "not music");
    }

};

} // namespace

// The same run given as the folder, as its files named one by one, and as
// their names on standard input (lines, and NUL-ended): the same bytes in
// every file, and, in the same order, the same report.
TEST_F(CliNames, FilesAndStandardInputAsTheFolder)
{
    // Each form in a folder of its own; not "nul", a device to Windows.
    const std::vector<std::string> forms = {"folder", "files", "lines", "nul-ended"};
    for (const std::string& form : forms)
        awkwardFolder(form);
    const Result folder = run({"set", "--artist", "Nov\u00E1", "--year", "2024", file("folder")});
    ASSERT_EQ(folder.status, cli::kDone) << folder.err;

    // The names in the window's order, as the folder form works them.
    const Result listed = run({"list", "--format", "%n", file("folder")});
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string name; std::getline(lines, name);)
        names.push_back(name);
    ASSERT_EQ(names.size(), 4u);

    std::vector<std::string> files{"set", "--artist", "Nov\u00E1", "--year", "2024"};
    std::string byLine, byNul;
    for (const std::string& name : names) {
        files.push_back(file("files/" + name));
        byLine += file("lines/" + name) + "\n";
        byNul += file("nul-ended/" + name) + '\0';
    }
    const Result named = run(files);
    const Result fromLines = run({"set", "--artist", "Nov\u00E1", "--year", "2024", "-"}, byLine);
    const Result fromNul = run({"set", "--artist", "Nov\u00E1", "--year", "2024", "-0", "-"}, byNul);
    for (const Result* result : {&named, &fromLines, &fromNul}) {
        EXPECT_EQ(result->status, cli::kDone) << result->err;
        EXPECT_EQ(result->out, folder.out);
        EXPECT_EQ(result->err, "");
    }
    const auto expected = snapshot(file("folder"), false);
    for (const char* form : {"files", "lines", "nul-ended"})
        EXPECT_EQ(snapshot(file(form), false), expected) << form;
    // Each form kept its journal, of its own folder.
    for (const std::string& form : forms)
        EXPECT_TRUE(run({"history", file(form)}).out.find("Mass tag  4 files  done") != std::string::npos) << form;
}

TEST_F(CliNames, FilesOfSeveralFoldersAreARunAFolderInTheOrderGiven)
{
    write("one/a.mp3", kAudio);
    write("two/b.mp3", kAudio);
    write("one/c.mp3", kAudio);
    const Result result = run({"set", "--title", "T", file("one/c.mp3"), file("two/b.mp3"), file("one/a.mp3"),
                               file("one/c.mp3")});
    EXPECT_EQ(result.status, cli::kDone) << result.err;
    EXPECT_EQ(result.out, "==> " + file("one") + " <==\n"
                              + report({"c.mp3  ==>  TAG APPLIED.", "a.mp3  ==>  TAG APPLIED.", "", "Applied tags to 2 files."})
                              + "\n==> " + file("two") + " <==\n"
                              + report({"b.mp3  ==>  TAG APPLIED.", "", "Applied tags to 1 files."}));
    // One journal a folder: undo in one leaves the other as it is.
    ASSERT_EQ(run({"undo", file("one")}).status, cli::kDone);
    EXPECT_EQ(readBytes(file("one/a.mp3")), kAudio);
    EXPECT_EQ(readBytes(file("one/c.mp3")), kAudio);
    EXPECT_NE(readBytes(file("two/b.mp3")), kAudio);
}

// A name that cannot be worked on stops the whole command before it begins:
// nothing is written, in any folder.
TEST_F(CliNames, ANameThatCannotBeWorkedOnWritesNothing)
{
    write("a.mp3", kAudio);
    write("notes.txt", "text");
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    } rows[] = {
        {{"set", "--artist", "X", file("a.mp3"), file("gone.mp3")}, "",
         file("gone.mp3") + ": No such file or directory"},
        {{"remove", file("a.mp3"), file("notes.txt")}, "", file("notes.txt") + ": not an MP3 file: the name does not end in .mp3"},
        {{"rename", "-"}, file("a.mp3") + "\n" + file("missing") + "\n", file("missing") + ": No such file or directory"},
        {{"from-names", "-r", file("a.mp3"), file("none")}, "", file("none") + ": No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        const auto music = snapshot(folder_);
        const auto state = snapshot(state_.path());
        const Result result = run(row.args, row.input);
        EXPECT_EQ(result.status, cli::kSomeFailed);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "ondrel-cli: " + row.err + "\nondrel-cli: nothing was written.\n");
        EXPECT_EQ(snapshot(folder_), music);
        EXPECT_EQ(snapshot(state_.path()), state);
    }
    // A refused command line writes nothing either, whatever follows it.
    const auto music = snapshot(folder_);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"set", "--artist", "--dry-run", folder_}, {"set", "--artist", "-q", folder_}, {"remove", "--title", "x", folder_},
             {"set", "--artist", "X", "-0", folder_}}) {
        const Result refused = run(args);
        EXPECT_EQ(refused.status, cli::kUsage);
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(snapshot(folder_), music);
    EXPECT_TRUE(snapshot(state_.path()).empty());
}

// Many names of one folder are looked up in its listing: one not there
// still stops everything before it begins.
TEST_F(CliNames, AMissingNameAmongManyWritesNothing)
{
    std::string names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i) + ".mp3";
        if (i != 33)
            write(name, kAudio);
        names += file(name) + '\0';
    }
    const auto before = snapshot(folder_);
    const Result result = run({"set", "--title", "T", "-0", "-"}, names);
    EXPECT_EQ(result.status, cli::kSomeFailed);
    EXPECT_EQ(result.err, "ondrel-cli: " + file("f33.mp3") + ": No such file or directory\nondrel-cli: nothing was written.\n");
    EXPECT_EQ(snapshot(folder_), before);
    write("f33.mp3", kAudio);
    EXPECT_EQ(run({"set", "--title", "T", "-0", "-"}, names).status, cli::kDone);
}

// Each folder of the tree is a run of its own, the folder before its
// subfolders, these in the window's order; links to folders are not
// followed, and a folder without MP3 files is no run.
TEST_F(CliNames, RecursiveRunsEveryFolderOfTheTree)
{
    write("top/b.mp3", kAudio);
    write("top/Sub/a.mp3", kAudio);
    write("top/sub2/deeper/c.mp3", kAudio);
    write("top/empty/readme.txt", "x");
    write("top/a-c/x.mp3", kAudio);
    write("elsewhere/outside.mp3", kAudio);
    // Windows makes a link only for a user with the right to: without one
    // the tree is walked all the same.
    std::error_code linked;
    fs::create_directory_symlink(pathOfUtf8(file("elsewhere")), pathOfUtf8(file("top/link")), linked);
    ASSERT_TRUE(!linked || kWindows) << linked.message();
    const Result result = run({"set", "-q", "--year", "1999", "-r", file("top")});
    EXPECT_EQ(result.status, cli::kDone) << result.err;
    EXPECT_EQ(result.out, "==> " + file("top") + " <==\nApplied tags to 1 files.\n"
                          "==> " + file("top/a-c") + " <==\nApplied tags to 1 files.\n"
                          "==> " + file("top/Sub") + " <==\nApplied tags to 1 files.\n"
                          "==> " + file("top/sub2/deeper") + " <==\nApplied tags to 1 files.\n");
    EXPECT_EQ(readBytes(file("elsewhere/outside.mp3")), kAudio);
    for (const char* folder : {"top", "top/Sub", "top/sub2/deeper", "top/a-c"})
        EXPECT_NE(run({"history", file(folder)}).out.find("Mass tag  1 file  done"), std::string::npos) << folder;

    const Result list = run({"list", "-r", "--format", "%p %y", file("top")});
    EXPECT_EQ(list.out, file("top/b.mp3") + " 1999\n" + file("top/a-c/x.mp3") + " 1999\n" + file("top/Sub/a.mp3")
                            + " 1999\n" + file("top/sub2/deeper/c.mp3") + " 1999\n");
}

TEST_F(CliNames, QuietPrintsFailuresAndTheSummary)
{
    write("a.mp3", tagged("Title", "Artist"));
    const Result once = run({"set", "-q", "--artist", "X", folder_});
    EXPECT_EQ(once.status, cli::kDone);
    EXPECT_EQ(once.out, "Applied tags to 1 files.\n");
    EXPECT_EQ(once.err, "");
    const Result twice = run({"set", "-q", "-q", "--artist", "Y", folder_});
    EXPECT_EQ(twice.status, cli::kDone);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err, "");

    // A file that cannot be opened stops the run: its line is there either way.
    fs::create_directory(file("b.mp3"));
    write("c.mp3", kAudio);
    const std::string failure = "ondrel-cli: " + file("b.mp3") + ": cannot be opened: Is a directory; the run stops here\n";
    const Result failed = run({"set", "--quiet", "--artist", "Z", folder_});
    EXPECT_EQ(failed.status, cli::kSomeFailed);
    EXPECT_EQ(failed.out, "Applied tags to 1 files.\n");
    EXPECT_EQ(failed.err, failure);
    const Result silent = run({"remove", "-qq", folder_});
    EXPECT_EQ(silent.status, cli::kSomeFailed);
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, failure);
}

// Plain lines are one a file, whatever the texts hold; JSON keeps them exact.
TEST_F(CliNames, ListFormatsAndControlCharacters)
{
    // A name with a control character: a line end where the system takes
    // one, DEL on Windows, which takes none of 1 to 31. As list escapes it,
    // and as JSON holds it.
    const std::string odd = kWindows ? "c\x7F" "d.mp3" : "c\nd.mp3";
    const std::string oddListed = kWindows ? "c\\x7fd.mp3" : "c\\nd.mp3";
    const std::string oddJson = kWindows ? "c\x7F" "d.mp3" : "c\\nd.mp3";
    const struct {
        std::string name;
        std::string record;
    } files[] = {
        {"a.mp3", RecordBuilder().title("Tab\there").artist("Two\nlines").album("Al").year("1999").comment("c\x1B[31m").genre(17).bytes()},
        {"b.mp3", RecordBuilder().title("Plain").artist("\x8Elt\xFD").comment("with track").byte(126, 7).genre(200).bytes()},
        {odd, ""},
    };
    for (const auto& file : files)
        write(file.name, kAudio + file.record);
    const struct {
        std::string format;
        std::string out;
    } rows[] = {
        {"%n\\t%a - %t (%y)", "a.mp3\tTwo\\nlines - Tab\\there (1999)\nb.mp3\t\u017Dlt\u00FD - Plain ()\n" + oddListed + "\t -  ()\n"},
        {"%l|%c|%g|%G|%k", "Al|c\\x1b[31m|Rock|17|\n|with track|||7\n||||\n"},
        {"100%% %n\\n--", "100% a.mp3\n--\n100% b.mp3\n--\n100% " + oddListed + "\n--\n"},
        {"%p", file("a.mp3") + "\n" + file("b.mp3") + "\n" + file(oddListed) + "\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        const Result result = run({"list", "--format", row.format, folder_});
        EXPECT_EQ(result.status, cli::kDone) << result.err;
        // %p shows the folder as named.
        EXPECT_EQ(result.out, row.out);
    }
    const Result plain = run({"list", folder_});
    EXPECT_EQ(plain.out, "a.mp3\tTab\\there\tTwo\\nlines\tAl\tRock\tc\\x1b[31m\t1999\t\n"
                         "b.mp3\tPlain\t\u017Dlt\u00FD\t\t\twith track\t\t7\n"
                         + oddListed + "\n");
    const Result json = run({"list", "--json", folder_});
    EXPECT_NE(json.out.find("\"title\":\"Tab\\there\",\"artist\":\"Two\\nlines\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"comment\":\"c\\u001b[31m\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"name\":\"" + oddJson + "\""), std::string::npos) << json.out;
}

TEST_F(CliNames, GenresAreTheListThatGenreTakes)
{
    const Result genres = run({"genres"});
    EXPECT_EQ(genres.status, cli::kDone);
    EXPECT_TRUE(genres.out.starts_with("0\tBlues\n1\tClassic Rock\n")) << genres.out;
    EXPECT_NE(genres.out.find("\n17\tRock\n"), std::string::npos);
    EXPECT_EQ(std::count(genres.out.begin(), genres.out.end(), '\n'), 145);
    EXPECT_TRUE(run({"genres", "--json"}).out.starts_with("{\"number\":0,\"name\":\"Blues\"}\n"));
}

TEST_F(CliNames, RemoveTakesTheRecordOffAndUndoPutsItBack)
{
    const std::string withTrack = kAudio + RecordBuilder().title("T").comment("c").byte(126, 3).genre(17).bytes();
    write("a.mp3", withTrack);
    write("b.mp3", kAudio);
    write("short.mp3", RecordBuilder().title("Only a tag").bytes());

    const auto before = snapshot(folder_);
    const Result preview = run({"remove", "--dry-run", folder_});
    EXPECT_EQ(preview.status, cli::kDone) << preview.err;
    EXPECT_EQ(preview.out, report({"a.mp3  ==>  the tag is removed", "       title: \"T\" -> none",
                                   "       comment: \"c\" -> none", "       genre: \"Rock\" -> none",
                                   "       track: 3 -> none", "b.mp3  ==>  no tag, no change",
                                   "short.mp3  ==>  the tag is removed", "       title: \"Only a tag\" -> none",
                                   "       genre: \"Blues\" -> none", "",
                                   "Would remove the tags of 2 files."}));
    EXPECT_EQ(snapshot(folder_), before);
    EXPECT_TRUE(snapshot(state_.path()).empty());

    const Result removed = run({"remove", folder_});
    EXPECT_EQ(removed.status, cli::kDone) << removed.err;
    EXPECT_EQ(removed.out, report({"a.mp3  ==>  TAG REMOVED.", "b.mp3  ==>  NO TAG TO REMOVE.", "short.mp3  ==>  TAG REMOVED.",
                                   "", "Removed the tags of 2 files."}));
    EXPECT_EQ(readBytes(file("a.mp3")), kAudio);
    EXPECT_EQ(readBytes(file("b.mp3")), kAudio);
    EXPECT_EQ(readBytes(file("short.mp3")), "");

    const Result undo = run({"undo", folder_});
    EXPECT_EQ(undo.status, cli::kDone) << undo.out;
    EXPECT_EQ(readBytes(file("a.mp3")), withTrack);
    EXPECT_EQ(readBytes(file("b.mp3")), kAudio);
    EXPECT_EQ(readBytes(file("short.mp3")), RecordBuilder().title("Only a tag").bytes());
    ASSERT_EQ(run({"redo", folder_}).status, cli::kDone);
    EXPECT_EQ(readBytes(file("a.mp3")), kAudio);
}

// Newest first: when, what, how many files, and where it stands.
TEST_F(CliNames, HistoryAfterARunAnUndoAndARedo)
{
    write("a.mp3", tagged("Title", "Artist"));
    write("b.mp3", kAudio);
    EXPECT_EQ(run({"history", folder_}).out, "No changes recorded in this folder.\n");
    ASSERT_EQ(run({"set", "--album", "A", folder_}).status, cli::kDone);
    // b.mp3 gets a tag without artist and title: its name is made of empty ones.
    ASSERT_EQ(run({"rename", "--force", folder_}).status, cli::kDone);

    const auto lines = [&] {
        const Result history = run({"history", folder_});
        EXPECT_EQ(history.status, cli::kDone) << history.err;
        std::vector<std::string> whatAndState;
        std::istringstream in(history.out);
        // "YYYY-MM-DD HH:MM:SS  " is 21 characters.
        for (std::string line; std::getline(in, line);)
            whatAndState.push_back(line.size() > 21 ? line.substr(21) : line);
        return whatAndState;
    };
    EXPECT_EQ(lines(), (std::vector<std::string>{"File names from tags  2 files  done", "Mass tag  2 files  done"}));
    ASSERT_EQ(run({"undo", folder_}).status, cli::kDone);
    EXPECT_EQ(lines(), (std::vector<std::string>{"File names from tags  2 files  undone", "Mass tag  2 files  done"}));
    ASSERT_EQ(run({"undo", folder_}).status, cli::kDone);
    ASSERT_EQ(run({"redo", folder_}).status, cli::kDone);
    EXPECT_EQ(lines(), (std::vector<std::string>{"File names from tags  2 files  undone", "Mass tag  2 files  done"}));
    const Result json = run({"history", "--json", folder_});
    EXPECT_NE(json.out.find("\"what\":\"Mass tag\",\"files\":2,\"state\":\"done\""), std::string::npos) << json.out;
}

TEST_F(CliNames, UndoAndRedoDryRunsChangeNothing)
{
    write("a.mp3", tagged("Title", "Artist"));
    ASSERT_EQ(run({"set", "--title", "New", folder_}).status, cli::kDone);
    const auto music = snapshot(folder_);
    const auto state = snapshot(state_.path());
    const Result undo = run({"undo", "--dry-run", folder_});
    EXPECT_EQ(undo.status, cli::kDone);
    EXPECT_NE(undo.out.find("a.mp3  ==>  WOULD BE RESTORED.\n\nWould restore 1 files.\n"), std::string::npos) << undo.out;
    EXPECT_EQ(snapshot(folder_), music);
    EXPECT_EQ(snapshot(state_.path()), state);
    const Result nothing = run({"redo", "--dry-run", folder_});
    EXPECT_EQ(nothing.status, cli::kSomeFailed);
    EXPECT_NE(nothing.out.find("Nothing to redo in this folder."), std::string::npos);

    ASSERT_EQ(run({"undo", folder_}).status, cli::kDone);
    const auto undone = snapshot(folder_);
    const Result redo = run({"redo", "--dry-run", folder_});
    EXPECT_NE(redo.out.find("a.mp3  ==>  WOULD BE APPLIED AGAIN."), std::string::npos) << redo.out;
    EXPECT_EQ(snapshot(folder_), undone);
}

// Per file its status and what changes, before and after; the files a stop
// left are "not reached"; the last object sums the run up.
TEST_F(CliNames, JsonOfARun)
{
    write("a.mp3", tagged("Title", "Artist"));
    fs::create_directory(file("b.mp3"));
    write("c.mp3", kAudio);
    const Result result = run({"set", "--json", "--artist", "Artist", "--title", "New", folder_});
    EXPECT_EQ(result.status, cli::kSomeFailed);
    EXPECT_EQ(result.out,
              "{\"name\":\"a.mp3\",\"report\":\"a.mp3  ==>  TAG APPLIED.\",\"counted\":true,\"failed\":false,"
              "\"path\":\"" + jsonEscaped(file("a.mp3")) + "\",\"status\":\"done\",\"changes\":[{\"field\":\"title\","
              "\"before\":\"Title\",\"after\":\"New\"}]}\n"
              "{\"name\":\"b.mp3\",\"report\":\"\",\"counted\":false,\"failed\":true,\"error\":\"Is a directory\","
              "\"path\":\"" + jsonEscaped(file("b.mp3")) + "\",\"status\":\"failed\",\"changes\":[]}\n"
              "{\"name\":\"c.mp3\",\"path\":\"" + jsonEscaped(file("c.mp3")) + "\",\"status\":\"not reached\"}\n"
              "{\"folder\":\"" + jsonEscaped(folder_) + "\",\"summary\":\"Applied tags to 1 files.\",\"counted\":1,"
              "\"counts\":{\"done\":1,\"unchanged\":0,\"failed\":1,\"not reached\":1},\"dryRun\":false,"
              "\"complete\":false,\"report\":\"Status Report :\\n----------------------\\n\\n"
              "a.mp3  ==>  TAG APPLIED.\\n\\nApplied tags to 1 files.\\n\"}\n");
    fs::remove(file("b.mp3"));
    const Result rename = run({"rename", "--json", "--dry-run", folder_});
    EXPECT_NE(rename.out.find("\"status\":\"done\",\"changes\":[{\"field\":\"name\",\"before\":\"a.mp3\","
                              "\"after\":\"Artist - New.mp3\"}]"),
              std::string::npos)
        << rename.out;
    EXPECT_NE(rename.out.find("\"dryRun\":true"), std::string::npos);
}

// Names read one a line from standard input: on Windows, where `dir /b`
// and most programs end their lines in CR LF, one CR in front of each line
// end is no part of the name; on Linux a CR is a byte of the name like any
// other. Names ended by NUL keep every byte.
TEST_F(CliNames, NamesOnStandardInputEndAtTheLineEnd)
{
    using namespace std::string_literals;
    const struct {
        std::string input;
        bool nul;
        std::vector<std::string> onWindows;
        std::vector<std::string> onLinux;
    } rows[] = {
        {"a.mp3\r\nb.mp3\r\n", false, {"a.mp3", "b.mp3"}, {"a.mp3\r", "b.mp3\r"}},
        {"a.mp3\nb.mp3", false, {"a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"}},
        // One CR belongs to the line end, another one to the name.
        {"a.mp3\r\r\n", false, {"a.mp3\r"}, {"a.mp3\r\r"}},
        {"a\r.mp3\r\n", false, {"a\r.mp3"}, {"a\r.mp3\r"}},
        // The last line, without a line end, keeps its CR: no LF follows it.
        {"a.mp3\r\nb.mp3\r", false, {"a.mp3", "b.mp3\r"}, {"a.mp3\r", "b.mp3\r"}},
        // A line of a CR alone is an empty name on Windows, passed over.
        {"\r\na.mp3\r\n", false, {"a.mp3"}, {"\r", "a.mp3\r"}},
        {"a.mp3\r\n\0b.mp3\r\0"s, true, {"a.mp3\r\n", "b.mp3\r"}, {"a.mp3\r\n", "b.mp3\r"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.input));
        std::istringstream in(row.input);
        EXPECT_EQ(cli::readNames(in, row.nul), kWindows ? row.onWindows : row.onLinux);
    }

    // The lines of `dir /b`, as a command sees them.
    write("a.mp3", tagged("Title", "Artist"));
    write("b.mp3", kAudio);
    const Result listed = run({"list", "--format", "%n", "-"}, file("a.mp3") + "\r\n" + file("b.mp3") + "\r\n");
    if (kWindows) {
        EXPECT_EQ(listed.status, cli::kDone) << listed.err;
        EXPECT_EQ(listed.out, "a.mp3\nb.mp3\n");
    } else {
        EXPECT_EQ(listed.status, cli::kSomeFailed);
        EXPECT_NE(listed.err.find(file("a.mp3") + "\r: cannot list the folder: No such file or directory\n"),
                  std::string::npos)
            << listed.err;
    }
}

// Without a folder for the journals, undo and a run say so, naming the
// variables the system's build reads it from: on Windows LOCALAPPDATA, the
// only one it reads.
TEST_F(CliNames, NoJournalFolderNamesTheVariablesRead)
{
    write("a.mp3", kAudio);
    const ScopedVariable noState(kStateVariable, std::nullopt);
    const ScopedVariable noHome("HOME", std::nullopt);
    const std::string variables =
        kWindows ? "LOCALAPPDATA is not set" : "neither XDG_STATE_HOME nor HOME is set";

    const Result undo = run({"undo", folder_});
    EXPECT_EQ(undo.status, cli::kSomeFailed);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err, "ondrel-cli: no journal: " + variables + "\n");

    const Result set = run({"set", "--artist", "X", folder_});
    EXPECT_EQ(set.status, cli::kSomeFailed);
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "ondrel-cli: There is no folder to keep the journal of the changes in: " + variables
                           + " to an absolute path. Nothing was written.\n");
    EXPECT_EQ(readBytes(file("a.mp3")), kAudio);
}

// Names made from tags holding characters Windows keeps for itself: on
// Windows the dry run refuses each, saying why, and promises what the run
// then does; the run does not try them. On Linux they are names like any
// other, and both rename every file.
TEST_F(CliNames, RenameDryRunPromisesWhatTheRunDoes)
{
    const struct {
        std::string file;
        const char* title;
        std::string why; // on Windows; empty: a name it takes
    } files[] = {
        {"a.mp3", "Why?", "a \"?\""},     {"b.mp3", "Star*", "a \"*\""}, {"c.mp3", "Quote\"", "a \"\"\""},
        {"d.mp3", "<Less", "a \"<\""},   {"e.mp3", "More>", "a \">\""}, {"f.mp3", "Pipe|", "a \"|\""},
        {"g.mp3", "Fine", ""},
    };
    std::vector<std::string> preview, lines, errors;
    int renamed = 0;
    for (const auto& row : files) {
        write(row.file, tagged(row.title, "Band"));
        const std::string newName = "Band - " + std::string(row.title) + ".mp3";
        if (kWindows && !row.why.empty()) {
            preview.push_back(row.file + "  ==>  " + newName + "  [! cannot be a name on Windows (" + row.why
                              + "): this file is not renamed]");
            lines.push_back(row.file + "  ==>  *** FAILED ***!!");
            errors.push_back("ondrel-cli: " + file(row.file)
                             + ": not renamed: the name made from its tag cannot be a file name\n");
        } else {
            preview.push_back(row.file + "  ==>  " + newName);
            lines.push_back(row.file + "  ==>  " + newName);
            ++renamed;
        }
    }
    preview.insert(preview.end(), {"", "Would rename " + std::to_string(renamed) + " files."});
    lines.insert(lines.end(), {"", "Renamed " + std::to_string(renamed) + " files."});
    std::string errorText;
    for (const std::string& line : errors)
        errorText += line;

    const auto before = snapshot(folder_);
    const Result dry = run({"rename", "--dry-run", folder_});
    EXPECT_EQ(dry.status, cli::kDone) << dry.err;
    EXPECT_EQ(dry.out, report(preview));
    EXPECT_EQ(dry.err, "");
    EXPECT_EQ(snapshot(folder_), before);

    const Result done = run({"rename", folder_});
    EXPECT_EQ(done.status, errors.empty() ? cli::kDone : cli::kSomeFailed);
    EXPECT_EQ(done.out, report(lines));
    EXPECT_EQ(done.err, errorText);
    EXPECT_TRUE(fs::exists(pathOfUtf8(file("Band - Fine.mp3"))));
}
