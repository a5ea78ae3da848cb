// The program's own part of the runs: its exit status, its error lines, a
// dry run that writes nothing, undo and redo, and the program as a process.

#ifdef _WIN32

#include <gtest/gtest.h>

TEST(CliRuns, OnWindows)
{
    GTEST_SKIP() << "the program runs by fork and exec, with its journals in $XDG_STATE_HOME and change times "
                 "from lstat; scripts/test-windows runs it under wine instead";
}

#else

#include "cli/Commands.h"

#include "CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fixture's XDG_STATE_HOME is given back after each test, also where a
// test sets it otherwise.
class CliRuns : public CliFixture {};

} // namespace

TEST_F(CliRuns, EveryFileDoneIsStatusZero)
{
    write("b.mp3", tagged("Title", "Artist"));
    write("A.mp3", kAudio);
    const Result set = run({"set", "--artist", "Nov\u00E1", folder_});
    EXPECT_EQ(set.status, cli::kDone);
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(set.out, report({"A.mp3  ==>  TAG APPLIED.", "b.mp3  ==>  TAG APPLIED.", "", "Applied tags to 2 files."}));

    // A file without a tag is passed over by the rename, as in the window: no failure.
    write("c.mp3", kAudio);
    // --force is needed because A.mp3 now has an artist but an empty title, which the rename would
    // otherwise refuse. Its new name shows the gap, "Nová - .mp3".
    const Result rename = run({"rename", "--force", folder_});
    EXPECT_EQ(rename.status, cli::kDone);
    EXPECT_EQ(rename.out, report({"A.mp3  ==>  Nov\u00E1 - .mp3", "b.mp3  ==>  Nov\u00E1 - Title.mp3",
                                  "c.mp3  ==>  *** NO TAG FOUND *** !", "", "Renamed 2 files."}));
}

TEST_F(CliRuns, AFailedFileIsStatusOneAndALineNamingItAndWhy)
{
    // from-names gets --force because "a.mp3" holds no delimiter: its artist would become empty,
    // and the run would be refused before it reached b.mp3.
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } rows[] = {
        // The mass tag stops at a file it cannot open, with the summary of those before.
        {{"set", "--artist", "X"},
         report({"a.mp3  ==>  TAG APPLIED.", "", "Applied tags to 1 files."}),
         "b.mp3: cannot be opened: Is a directory; the run stops here"},
        // Tags from names stop there without a summary.
        {{"from-names", "--force"}, report({"a.mp3  ==>  TAG Fields APPLIED."}),
         "b.mp3: cannot be opened: Is a directory; the run stops here"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        // A folder for each row, since the run before has already changed its a.mp3.
        TempDir music;
        const std::string folder = fs::canonical(music.path()).string();
        writeBytes(folder + "/a.mp3", tagged("Title", "Artist"));
        // A folder with an .mp3 name gets into the listing but cannot be opened for writing, even
        // by root, whom file permissions would not stop.
        fs::create_directory(folder + "/b.mp3");
        writeBytes(folder + "/c.mp3", kAudio);
        std::vector<std::string> args = row.args;
        args.push_back(folder);
        const Result result = run(args);
        EXPECT_EQ(result.status, cli::kSomeFailed);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, "ondrel-cli: " + folder + "/" + row.err + "\n");
        EXPECT_EQ(readBytes(folder + "/c.mp3"), kAudio) << "a file after the stop is not touched";
    }
}

// Unlike the mass tag, the rename goes on after a failure. The new name of a.mp3, "Artist -
// Title.mp3", is taken and must not be overwritten; b.mp3 would need the "/" of "Pop/Rock" in its
// name; c.mp3 after them is still renamed. The untagged file gets a report line but no error line.
TEST_F(CliRuns, AFailedRenameGoesOnAndIsStatusOne)
{
    write("a.mp3", tagged("Title", "Artist"));
    write("Artist - Title.mp3", "in the way");
    write("b.mp3", tagged("Hit", "Pop/Rock"));
    write("c.mp3", tagged("Song", "Band"));
    const Result result = run({"rename", folder_});
    EXPECT_EQ(result.status, cli::kSomeFailed);
    EXPECT_EQ(result.out, report({"a.mp3  ==>  *** FAILED ***!!", "Artist - Title.mp3  ==>  *** NO TAG FOUND *** !",
                                  "b.mp3  ==>  *** FAILED ***!!", "c.mp3  ==>  Band - Song.mp3", "",
                                  "Renamed 1 files."}));
    EXPECT_EQ(result.err, "ondrel-cli: " + file("a.mp3") + ": not renamed: File exists\n"
                          "ondrel-cli: " + file("b.mp3") + ": not renamed: the name made from its tag cannot be a file name\n");
}

// A missing folder is a failed run, not wrong usage, so the status is the same as for a failed
// file. set prints no summary of zero files.
TEST_F(CliRuns, AFolderThatCannotBeListed)
{
    const Result list = run({"list", folder_ + "/missing"});
    EXPECT_EQ(list.status, cli::kSomeFailed);
    EXPECT_EQ(list.err, "ondrel-cli: " + folder_ + "/missing: cannot list the folder: No such file or directory\n");
    const Result set = run({"set", "--artist", "X", folder_ + "/missing"});
    EXPECT_EQ(set.status, cli::kSomeFailed);
    EXPECT_EQ(set.err, "ondrel-cli: " + folder_ + "/missing: No such file or directory\n");
    EXPECT_EQ(set.out, "");
}

TEST_F(CliRuns, NoRunWithoutItsJournal)
{
    write("a.mp3", kAudio);
    // A plain file in place of the state folder makes creating a folder below it fail with "Not a
    // directory", again even for root.
    const std::string blocked = state_.file("not-a-folder");
    writeBytes(blocked, "x");
    ::setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    const Result result = run({"set", "--artist", "X", folder_});
    EXPECT_EQ(result.status, cli::kSomeFailed);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("ondrel-cli: The journal folder " + blocked + "/ondrel/")) << result.err;
    EXPECT_TRUE(result.err.ends_with(" cannot be made: Not a directory. Nothing was written.\n")) << result.err;
    EXPECT_EQ(readBytes(file("a.mp3")), kAudio);
}

// Without a state folder (HOME and XDG_STATE_HOME unset, or relative) a run
// changes nothing and says why, unless it is told to go on without a
// journal.
TEST_F(CliRuns, NoStateFolderNoRunUnlessToldSo)
{
    write("a.mp3", kAudio);
    // The fixture looks after XDG_STATE_HOME only, so HOME is saved here, as a copy, because
    // setenv may invalidate the pointer that getenv gave.
    const char* home = std::getenv("HOME");
    const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;
    // The first pass unsets both variables, the second sets both to a relative path, which must
    // count as none. The cast is needed because nullptr and a string literal give the list no
    // common element type.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/state"}) {
        value ? ::setenv("XDG_STATE_HOME", value, 1) : ::unsetenv("XDG_STATE_HOME");
        value ? ::setenv("HOME", value, 1) : ::unsetenv("HOME");
        const Result refused = run({"set", "--artist", "X", folder_});
        EXPECT_EQ(refused.status, cli::kSomeFailed);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "ondrel-cli: There is no folder to keep the journal of the changes in: neither "
                               "XDG_STATE_HOME nor HOME is set to an absolute path. Nothing was written.\n");
        EXPECT_EQ(readBytes(file("a.mp3")), kAudio);
    }
    // Both variables still hold the relative path of the last pass, so only --no-journal lets this
    // run go on.
    const Result told = run({"set", "--no-journal", "--artist", "X", folder_});
    EXPECT_EQ(told.status, cli::kDone) << told.err;
    EXPECT_NE(readBytes(file("a.mp3")), kAudio);
    // A HOME that was not set before is unset again, not left empty. The checks above are EXPECTs,
    // so a failed one still gets here.
    savedHome ? ::setenv("HOME", savedHome->c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(CliRuns, DryRunWritesNothing)
{
    write("01 - Intro.mp3", kAudio);
    write("Band - Song.mp3", tagged("Old", "Other"));
    write("x.mp3", tagged("Title", "Artist"));
    write("Artist - Title.mp3", "in the way");
    // A real run would refuse or fail on some of these: from-names would empty the artist of
    // x.mp3, whose name has no delimiter, and the plain rename would give it the name "Artist -
    // Title.mp3", which is taken. A dry run still answers kDone, without --force.
    const std::vector<std::vector<std::string>> lines = {
        {"set", "--dry-run", "--title", "T", "--genre", "Rock", "--year", "1999"},
        {"from-names", "--dry-run", "--underscores"},
        {"rename", "--dry-run", "--delimiter", "+"},
        {"rename", "--dry-run", "--json"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(args.front());
        const auto music = snapshot(folder_);
        const auto state = snapshot(state_.path());
        std::vector<std::string> withFolder = args;
        withFolder.push_back(folder_);
        const Result result = run(withFolder);
        EXPECT_EQ(result.status, cli::kDone) << result.err;
        EXPECT_FALSE(result.out.empty());
        EXPECT_EQ(snapshot(folder_), music);
        EXPECT_EQ(snapshot(state_.path()), state) << "a dry run keeps no journal";
    }
    EXPECT_NE(run({"set", "--dry-run", "--artist", "X", folder_}).out.find("Would change 4 files."), std::string::npos);
}

// A run that would destroy values writes nothing and keeps no journal: it
// names each file and what it would lose, and answers 1. With --force it
// runs as before.
TEST_F(CliRuns, ARunThatLosesValuesNeedsForce)
{
    // All three files have an artist and a name without a delimiter, so from-names would empty it
    // in each. A comment of 30 characters fills bytes 97 to 126 of the record, and so overwrites
    // the track number that 01 Track.mp3 keeps in bytes 125 and 126; 28 characters would spare it.
    // The rename loses something only in 03 Track.mp3, whose title is empty.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"from-names"},
         "ondrel-cli: 3 files would lose values; nothing was written (--force runs it anyway):\n"
         "ondrel-cli: 01 Track.mp3: artist becomes empty\n"
         "ondrel-cli: 02 Track.mp3: artist becomes empty\n"
         "ondrel-cli: 03 Track.mp3: artist becomes empty\n"},
        {{"set", "--artist", "", "--comment", std::string(30, 'c')},
         "ondrel-cli: 3 files would lose values; nothing was written (--force runs it anyway):\n"
         "ondrel-cli: 01 Track.mp3: artist becomes empty; track number overwritten\n"
         "ondrel-cli: 02 Track.mp3: artist becomes empty\n"
         "ondrel-cli: 03 Track.mp3: artist becomes empty\n"},
        {{"rename"},
         "ondrel-cli: 1 file would lose values; nothing was written (--force runs it anyway):\n"
         "ondrel-cli: 03 Track.mp3: the new name has an empty title\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        // A zero in byte 125 followed by a non-zero byte 126 is how ID3v1.1 stores a track number,
        // here track 1.
        write("01 Track.mp3", kAudio + RecordBuilder().title("One").artist("Good").byte(125, 0).byte(126, 1).bytes());
        write("02 Track.mp3", tagged("Two", "Good"));
        write("03 Track.mp3", tagged("", "Good"));
        const auto music = snapshot(folder_);
        const auto state = snapshot(state_.path());
        std::vector<std::string> args = row.args;
        args.push_back(folder_);
        const Result refused = run(args);
        EXPECT_EQ(refused.status, cli::kSomeFailed);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, row.err);
        // In the rename row, 01 and 02 would lose nothing, yet they stay as they were too: one
        // loss holds back the whole run.
        EXPECT_EQ(snapshot(folder_), music);
        EXPECT_EQ(snapshot(state_.path()), state);

        args.insert(args.begin() + 1, "--force");
        const Result forced = run(args);
        EXPECT_EQ(forced.status, cli::kDone) << forced.err;
        EXPECT_NE(snapshot(folder_), music);
        // The forced rename leaves names that write would not replace, such as "Good - One.mp3",
        // so the folder is emptied before new files are written.
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove(entry.path());
    }
    // Nothing lost, nothing asked.
    write("Good - Song.mp3", tagged("Old", "Bad"));
    // "Old" and "Bad" are replaced by values from the name, which is no loss; only a value that
    // becomes empty would be one here.
    EXPECT_EQ(run({"from-names", folder_}).status, cli::kDone);
}

TEST_F(CliRuns, UndoAndRedoTakeARunBackAndMakeItAgain)
{
    write("a.mp3", tagged("Title", "Artist"));
    write("b.mp3", kAudio);
    const auto before = snapshot(folder_);
    ASSERT_EQ(run({"set", "--album", "Album", folder_}).status, cli::kDone);
    const std::string afterA = readBytes(file("a.mp3"));

    const Result undo = run({"undo", folder_});
    EXPECT_EQ(undo.status, cli::kDone) << undo.out;
    EXPECT_EQ(readBytes(file("a.mp3")), tagged("Title", "Artist"));
    // b.mp3 had no tag, so undo has to remove the whole appended record, not just blank its
    // fields.
    EXPECT_EQ(readBytes(file("b.mp3")), kAudio);
    EXPECT_NE(undo.out.find("Restored 2 files."), std::string::npos) << undo.out;

    // Named another way, the folder is the same folder to the journal.
    const Result redo = run({"redo", folder_ + "/."});
    EXPECT_EQ(redo.status, cli::kDone) << redo.out;
    EXPECT_EQ(readBytes(file("a.mp3")), afterA);

    // The single undone run has been made again. Having nothing to redo counts as a failure,
    // though its message goes to the standard output.
    const Result nothing = run({"redo", folder_});
    EXPECT_EQ(nothing.status, cli::kSomeFailed);
    EXPECT_NE(nothing.out.find("Nothing to redo in this folder."), std::string::npos);
    (void)before;
}

TEST_F(CliRuns, ListAndShowAsTheWindow)
{
    write("b.mp3", tagged("Title", "Artist"));
    // Filler and record add up to 1572864 bytes, 1.5 times 1048576, hence "1,5 MBytes" below. The
    // title is Windows-1250, where 0x8E is "Ž" and 0xFD is "ý", and comes out as UTF-8. Genre
    // number 200 is shown as an empty field.
    write("C.mp3", std::string(1572864 - 128, 'x') + RecordBuilder().title("\x8Elt\xFD").comment("c").year("1999").genre(200).bytes());
    write("a.MP3", kAudio);
    write("notes.txt", "x");
    // Sorting ignores case: by bytes, C.mp3 would come first. The ending matches in either case,
    // and notes.txt is left out. An untagged file is a bare name, while a tagged one keeps its
    // seven tabs even around empty fields.
    const Result list = run({"list", folder_});
    EXPECT_EQ(list.status, cli::kDone);
    // The track, none here, after the year.
    EXPECT_EQ(list.out, "a.MP3\n"
                        "b.mp3\tTitle\tArtist\t\tRock\t\t\t\n"
                        "C.mp3\t\u017Dlt\u00FD\t\t\t\tc\t1999\t\n");
    const Result show = run({"show", file("C.mp3"), file("a.MP3")});
    EXPECT_EQ(show.status, cli::kDone);
    EXPECT_EQ(show.out, file("C.mp3") + "\n"
                        "File Size : 1,5 MBytes. (1572864 bytes)\n"
                        "Title   : \u017Dlt\u00FD\n"
                        "Artist  : \n"
                        "Album   : \n"
                        "Genre   : \n"
                        "Comment : c\n"
                        "Year    : 1999\n"
                        "Track   : \n"
                        "\n" + file("a.MP3") + "\n"
                        "File Size : 0,00 MBytes. (1000 bytes)\n"
                        "This file has no ID3 tag.\n");
    const Result missing = run({"show", file("b.mp3"), file("gone.mp3")});
    EXPECT_EQ(missing.status, cli::kSomeFailed);
    EXPECT_EQ(missing.err, "ondrel-cli: " + file("gone.mp3") + ": cannot be opened: No such file or directory\n");
}

TEST_F(CliRuns, JsonKeepsTheBytesOfANameThatIsNotUtf8)
{
    // Neither byte is valid UTF-8, so name shows a U+FFFD for each, and nameBytes keeps the real
    // name in hex: ff, e8, then 2e6d7033 for ".mp3". The quote and the backslash in the title have
    // to be escaped in JSON.
    write("\xFF\xE8.mp3", tagged("T\"\\", "A"));
    const Result list = run({"list", "--json", folder_});
    EXPECT_EQ(list.status, cli::kDone);
    EXPECT_EQ(list.out, "{\"name\":\"\uFFFD\uFFFD.mp3\",\"nameBytes\":\"ffe82e6d7033\",\"size\":1128,"
                        "\"sizeText\":\"File Size : 0,00 MBytes. (1128 bytes)\",\"tag\":{\"title\":\"T\\\"\\\\\","
                        "\"artist\":\"A\",\"album\":\"\",\"genre\":\"Rock\",\"comment\":\"\",\"year\":\"\","
                        "\"genreNumber\":17,\"track\":null},\"id3v2\":null,\"ape\":null}\n");
    const Result set = run({"set", "--json", "--year", "2000", folder_});
    EXPECT_TRUE(set.out.starts_with("{\"name\":\"\uFFFD\uFFFD.mp3\",\"nameBytes\":\"ffe82e6d7033\","
                                    "\"report\":\"\uFFFD\uFFFD.mp3  ==>  TAG APPLIED.\",\"counted\":true,\"failed\":false,"
                                    "\"path\":\"" + folder_ + "/\uFFFD\uFFFD.mp3\",\"pathBytes\":\""))
        << set.out;
}

namespace {

// Runs the built program with the arguments; its status and its two streams.
Result runProcess(const std::vector<std::string>& args, const TempDir& scratch)
{
    // The streams go to files, not pipes, so the parent can simply wait without a full pipe
    // blocking the program. O_TRUNC lets the calls share one scratch folder.
    const std::string out = scratch.file("stdout"), err = scratch.file("stderr");
    const pid_t pid = ::fork();
    // Once execv succeeds, nothing after it runs in the child. If it fails, _exit leaves with 127
    // without running the test program's own exit handlers.
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, STDOUT_FILENO);
        ::dup2(e, STDERR_FILENO);
        // The list starts with the program's path as argv[0] and must end with a null pointer for
        // execv. The casts only satisfy its signature.
        std::vector<char*> argv{const_cast<char*>(ONDREL_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(ONDREL_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program killed by a signal has no exit status; the -1 for it cannot equal a real one,
    // which is 0 to 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
}

} // namespace

TEST_F(CliRuns, TheProgramAsAProcess)
{
    TempDir scratch;
    write("a.mp3", tagged("Title", "Artist"));
    // The plain numbers pin what a calling script sees: 0 for done, 1 for a failed file, 2 for
    // refused arguments. The rows share a.mp3 and run in order: list expects an empty year, so the
    // row that sets 2024 has to come after it.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {{"list", folder_}, 0, "a.mp3\tTitle\tArtist\t\tRock\t\t\t\n", ""},
        {{"--version"}, 0, "ondrel-cli " ONDREL_VERSION "\n", ""},
        {{"bogus"}, 2, "", "ondrel-cli: unknown command 'bogus' (see ondrel-cli --help)\n"},
        {{"set", "--title", "\u2603", folder_}, 2, "",
         "ondrel-cli: --title holds '\u2603', which Windows-1250 cannot store; nothing was written (see ondrel-cli --help)\n"},
        {{"show", folder_ + "/none.mp3"}, 1, "", "ondrel-cli: " + folder_ + "/none.mp3: cannot be opened: No such file or directory\n"},
        {{"set", "--year", "2024", folder_}, 0, report({"a.mp3  ==>  TAG APPLIED.", "", "Applied tags to 1 files."}), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        const Result result = runProcess(row.args, scratch);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
    // The year starts 93 bytes into the record, after "TAG" and three fields of 30 bytes.
    EXPECT_EQ(readBytes(file("a.mp3")).substr(kAudio.size() + 93, 4), "2024");
}

// An interrupt stops a run at its next file: the files in flight are
// finished, the summary and the journal's end are written, and the status
// says which signal came. Undo then takes back exactly what was changed.
TEST_F(CliRuns, AnInterruptStopsTheRunWhereItIs)
{
    // More report than a pipe holds: while the test reads nothing, the
    // program waits at its output, so it is still running when the signal
    // comes.
    constexpr int kFiles = 6000;
    // With 42 bytes to a line, 6000 files give about 252000 bytes of report, against the 65536
    // that a Linux pipe holds by default.
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        // Counting from 100000 gives each number six digits, so the order by name is also the
        // order by number, which the check for the first changed files relies on. Otherwise "10"
        // would sort before "2".
        names.push_back("Band - Song " + std::to_string(100000 + i) + ".mp3");
        write(names.back(), tagged("Title", "Artist"));
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : names)
        before[name] = readBytes(file(name));

    // The second signal works on the same files, so it needs the undo of the first pass to have
    // restored them all.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t pid = ::fork();
        // The child inherits the environment, so it keeps its journal where the undo below, run
        // inside the test, looks for it.
        if (pid == 0) {
            ::dup2(pipe[1], STDOUT_FILENO);
            ::close(pipe[0]);
            ::execl(ONDREL_CLI, ONDREL_CLI, "set", "--artist", "New", folder_.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe[1]);
        // The parent has closed its write end, so read gives 0 once the child has ended. Left
        // open, it would keep the draining loop waiting forever.
        std::string out;
        char buffer[4096];
        // The first lines of files come once the run is under way.
        while (out.find("  ==>  ") == std::string::npos) {
            const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
            // Zero means the program ended before its first file line; without this check the loop
            // would never end.
            ASSERT_GT(got, 0);
            out.append(buffer, static_cast<std::size_t>(got));
        }
        ::kill(pid, signal);
        // Draining has to come before waitpid: the program may be blocked on a full pipe, and the
        // two would wait for each other.
        for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The program has to catch the signal and exit by itself; one killed by it fails here. The
        // status is then 130 for SIGINT (2) and 143 for SIGTERM (15).
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);

        int changed = 0;
        for (const std::string& name : names)
            changed += readBytes(file(name)) != before[name];
        // With no file changed, or all of them, the run was not stopped midway and the checks
        // below would prove nothing.
        ASSERT_GT(changed, 0);
        ASSERT_LT(changed, kFiles);
        // The files changed are the first of the list, each with its line.
        for (int i = 0; i < kFiles; ++i)
            EXPECT_EQ(readBytes(file(names[i])) != before[names[i]], i < changed) << names[i];
        const std::string count = std::to_string(changed);
        EXPECT_TRUE(out.ends_with("\nApplied tags to " + count + " files.\nStopped after " + count + " of "
                                  + std::to_string(kFiles) + " files.\n"))
            << out.substr(out.size() - std::min<std::size_t>(out.size(), 200));

        const Result undone = run({"undo", folder_});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_TRUE(undone.out.ends_with("Restored " + count + " files.\n")) << undone.out;
        for (const std::string& name : names)
            ASSERT_EQ(readBytes(file(name)), before[name]) << name;
    }
}

#endif
