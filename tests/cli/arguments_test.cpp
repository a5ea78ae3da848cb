// The command line, read in-process: which lines run what, and the one-line
// message and status of each wrong one.

#include "cli/Arguments.h"
#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The locale of the tests that do not name another; their texts are UTF-8.
const cli::LocaleText kUtf8("UTF-8");

// Parses a line that must be right. An error fails the test here, and default arguments are
// returned in its place, so that the caller's own checks go on without reading an empty optional.
cli::Arguments parsed(const std::vector<std::string>& args, const cli::LocaleText& locale = kUtf8)
{
    const cli::Parsed result = cli::parseArguments(args, locale);
    EXPECT_EQ(result.error, "");
    return result.arguments.value_or(cli::Arguments{});
}

} // namespace

// Goes through runCommandLine and not the parser alone, so that the status, the program's name
// before the message and the hint behind it are checked as well.
TEST(Arguments, BadCommandLinesExitWithTwoAndOneLine)
{
    // Lengths count characters as the tag stores them, one byte each: 29 "x" and two "ž" are 31,
    // though 33 bytes in UTF-8. The euro sign has a byte in Windows-1250, so the message names the
    // first character that has none. A word that looks like an option is never taken as the value
    // of the option before it; "--title=-q" is the way to write one.
    const struct {
        std::vector<std::string> args;
        // The message alone; the program's name and the hint to --help are the same for all rows
        // and are added where it is compared.
        std::string message;
    } rows[] = {
        {{}, "no command given"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"--json", "list"}, "a command must come first, before '--json'"},
        {{"list", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"list", "--title", "x"}, "option '--title' does not apply to 'list'"},
        {{"undo", "--json"}, "option '--json' does not apply to 'undo'"},
        {{"show", "--dry-run", "a.mp3"}, "option '--dry-run' does not apply to 'show'"},
        {{"undo", "--no-journal"}, "option '--no-journal' does not apply to 'undo'"},
        {{"list", "--no-journal"}, "option '--no-journal' does not apply to 'list'"},
        {{"undo", "--force"}, "option '--force' does not apply to 'undo'"},
        {{"set", "--artist", "x", "--no-journal=1"}, "option '--no-journal' takes no value"},
        {{"set"}, "set needs at least one of --title, --artist, --album, --year, --comment, --genre, --track"},
        {{"set", "--dry-run", "--json"}, "set needs at least one of --title, --artist, --album, --year, --comment, --genre, --track"},
        {{"set", "--title"}, "option '--title' needs a value"},
        // A forgotten value does not swallow the option behind it.
        {{"set", "--artist", "--dry-run", "dir"}, "option '--artist' needs a value"},
        {{"set", "--artist", "--genre=Pop", "dir"}, "option '--artist' needs a value"},
        {{"set", "--comment", "--", "dir"}, "option '--comment' needs a value"},
        {{"rename", "--delimiter", "--underscores"}, "option '--delimiter' needs a value"},
        {{"set", "--json=1", "--title", "x"}, "option '--json' takes no value"},
        {{"set", "--title", "a", "--title=b"}, "option '--title' is given twice"},
        {{"set", "--title", "Sneh \u2603"}, "--title holds '\u2603', which Windows-1250 cannot store; nothing was written"},
        {{"set", "--artist", "\u20AC and \u65E5"}, "--artist holds '\u65E5', which Windows-1250 cannot store; nothing was written"},
        {{"set", "--title", std::string(31, 'x')}, "--title is 31 characters long; the field holds 30"},
        {{"set", "--comment", std::string(29, 'x') + "\u017E\u017E"}, "--comment is 31 characters long; the field holds 30"},
        {{"set", "--year", "19999"}, "--year is 5 characters long; the field holds 4"},
        {{"set", "--genre", "256"}, "--genre 256 is not a genre number (0 to 255)"},
        {{"set", "--genre", "0000017"}, "--genre 0000017 is not a genre number (0 to 255)"},
        {{"set", "--genre", "rock"}, "--genre 'rock' names no genre (names are exact, as in the window's list)"},
        {{"set", "--genre", "JazzHouse"}, "--genre 'JazzHouse' names no genre (names are exact, as in the window's list)"},
        {{"set", "--title", "\xFF"}, "--title is not valid text in the locale's encoding (UTF-8)"},
        {{"rename", "--delimiter", "ab"}, "--delimiter takes one character, not 'ab'"},
        {{"from-names", "--delimiter=--"}, "--delimiter takes one character, not '--'"},
        {{"undo", "a", "b"}, "only one folder can be given, not 'a' and 'b'"},
        {{"history", "a", "b"}, "only one folder can be given, not 'a' and 'b'"},
        {{"show"}, "show needs at least one file"},
        {{"set", "--track", "0"}, "--track takes a number from 1 to 255, or \"\" to take the track away, not '0'"},
        {{"set", "--track", "256"}, "--track takes a number from 1 to 255, or \"\" to take the track away, not '256'"},
        {{"set", "--track", "3/12"}, "--track takes a number from 1 to 255, or \"\" to take the track away, not '3/12'"},
        // A track takes the comment's last two bytes.
        {{"set", "--track", "3", "--comment", std::string(29, 'x')}, "--comment is 29 characters long; with --track it holds 28"},
        // Names from standard input, quiet runs, trees.
        {{"set", "--artist", "X", "-0"}, "option '-0' reads names from standard input: give '-' among the names"},
        {{"list", "--null", "d"}, "option '-0' reads names from standard input: give '-' among the names"},
        {{"set", "--artist", "X", "-", "a.mp3", "-"}, "'-' (the names on standard input) can be given once"},
        {{"undo", "-"}, "undo takes a folder, not names from standard input"},
        {{"history", "-"}, "history takes a folder, not names from standard input"},
        {{"set", "--artist", "X", "-x"}, "unknown option '-x'"},
        {{"list", "-q"}, "option '-q' does not apply to 'list'"},
        {{"undo", "--quiet"}, "option '--quiet' does not apply to 'undo'"},
        {{"set", "--artist", "X", "--quiet=2"}, "option '--quiet' takes no value"},
        {{"undo", "-r"}, "option '-r' does not apply to 'undo'"},
        {{"set", "--artist", "X", "-r", "--recursive"}, "option '--recursive' is given twice"},
        {{"genres", "-0"}, "option '-0' does not apply to 'genres'"},
        // Option-looking values, short ones too, are refused as values.
        {{"set", "--artist", "-q", "d"}, "option '--artist' needs a value"},
        {{"set", "--title", "-qq", "d"}, "option '--title' needs a value"},
        {{"set", "--album", "-r", "d"}, "option '--album' needs a value"},
        {{"set", "--comment", "-0", "-"}, "option '--comment' needs a value"},
        {{"set", "--year", "--recursive", "d"}, "option '--year' needs a value"},
        {{"list", "--format", "--json"}, "option '--format' needs a value"},
        // The list layout.
        {{"list", "--format", "%n %z"}, "--format: unknown field '%z'"},
        {{"list", "--format", "%n\\x"}, "--format: unknown escape '\\x' (\\t, \\n and \\\\ are known)"},
        {{"list", "--format", "%n%"}, "--format: a lone '%' ends the format"},
        {{"list", "--format=%n", "--json"}, "options '--format' and '--json' cannot be given together"},
        {{"set", "--format", "%n"}, "option '--format' does not apply to 'set'"},
        // The new commands.
        {{"genres", "d"}, "genres takes no folder or file, not 'd'"},
        {{"remove", "--title", "x"}, "option '--title' does not apply to 'remove'"},
        {{"history", "--dry-run"}, "option '--dry-run' does not apply to 'history'"},
        {{"undo", "--dry-run=1"}, "option '--dry-run' takes no value"},
    };
    // Rows are independent: each runs with streams of its own, so that no output carries over.
    for (const auto& row : rows) {
        std::string line;
        // The words joined with blanks name the failing row in the test's output.
        for (const std::string& arg : row.args)
            line += " " + arg;
        SCOPED_TRACE(line);
        std::ostringstream out, err;
        // No input stream is given. Each row has to fail on its words alone, before names would be
        // read.
        cli::Streams streams{out, err, kUtf8};
        EXPECT_EQ(cli::runCommandLine(row.args, streams), cli::kUsage);
        // Compared whole, so a second message or a second line would fail the test.
        EXPECT_EQ(err.str(), "ondrel-cli: " + row.message + " (see ondrel-cli --help)\n");
        // Errors go to the error stream only; a script that reads the output gets nothing.
        EXPECT_EQ(out.str(), "");
    }
}

// A request for help wins over whatever else is wrong with the line: an unknown command, an
// unknown option before it, or a "set" without a field.
TEST(Arguments, HelpAndVersionWhereverTheyStand)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"set", "--help"}, {"bogus", "--help"}, {"list", "--frobnicate", "-h"}}) {
        std::ostringstream out, err;
        cli::Streams streams{out, err, kUtf8};
        EXPECT_EQ(cli::runCommandLine(args, streams), cli::kDone);
        // Only the beginning is fixed, so the help text can grow without a change here.
        EXPECT_TRUE(out.str().starts_with("Usage: ondrel-cli COMMAND")) << out.str();
        EXPECT_EQ(err.str(), "");
    }
    std::ostringstream out, err;
    cli::Streams streams{out, err, kUtf8};
    EXPECT_EQ(cli::runCommandLine({"--version"}, streams), cli::kDone);
    // The version is joined to the literals beside it by the compiler, so the macro has to be a
    // string literal.
    EXPECT_EQ(out.str(), "ondrel-cli " ONDREL_VERSION "\n");
    // After "--" a name is a name, however it looks.
    EXPECT_EQ(parsed({"list", "--", "--help"}).folder, "--help");
}

TEST(Arguments, TheFolderAndTheFiles)
{
    // Without a folder the command works on the current one.
    EXPECT_EQ(parsed({"list"}).folder, ".");
    const cli::Arguments list = parsed({"list", "--json", "Hudba/Album"});
    EXPECT_EQ(list.command, cli::Command::List);
    EXPECT_TRUE(list.json);
    EXPECT_EQ(list.folder, "Hudba/Album");
    // The "-" keeps its place between the names, so the order given on the line is not lost.
    EXPECT_EQ(parsed({"show", "a.mp3", "-", "c.mp3"}).files, (std::vector<std::string>{"a.mp3", "-", "c.mp3"}));
    EXPECT_EQ(parsed({"undo", "x"}).command, cli::Command::Undo);
    EXPECT_EQ(parsed({"redo"}).command, cli::Command::Redo);
    EXPECT_FALSE(parsed({"rename"}).noJournal);
    // The three commands here accept both --no-journal and --force; the rows of wrong lines show
    // "undo" refusing them.
    for (const char* command : {"set", "from-names", "rename"}) {
        std::vector<std::string> args{command, "--no-journal"};
        // "set" without a field to write is an error, so it gets one; the others need nothing
        // more.
        if (std::string_view(command) == "set")
            args.insert(args.end(), {"--artist", "x"});
        EXPECT_TRUE(parsed(args).noJournal) << command;
        args.push_back("--force");
        EXPECT_TRUE(parsed(args).force) << command;
    }
    // The default, without which the checks above would also pass if the flag were always on.
    EXPECT_FALSE(parsed({"rename"}).force);
}

TEST(Arguments, NamesTreesAndQuiet)
{
    // Options may stand behind the names and between them. Repeating --quiet is allowed and adds
    // up, -q and --quiet making 2, whereas a second -r would be an error.
    const cli::Arguments a = parsed({"set", "--artist", "X", "a.mp3", "-", "Hudba", "-0", "-r", "-q", "--quiet"});
    EXPECT_EQ(a.operands, (std::vector<std::string>{"a.mp3", "-", "Hudba"}));
    // The folder is the first of the names, also when several are given.
    EXPECT_EQ(a.folder, "a.mp3");
    EXPECT_TRUE(a.nulNames);
    EXPECT_TRUE(a.recursive);
    EXPECT_EQ(a.quiet, 2);
    // Letters written together count one by one: -qq is the same as -q -q.
    EXPECT_EQ(parsed({"remove", "-qq", "--dry-run"}).quiet, 2);
    EXPECT_EQ(parsed({"rename", "-q"}).quiet, 1);
    // The names stay empty although the folder is then ".", so a command can tell that none was
    // given.
    EXPECT_TRUE(parsed({"list"}).operands.empty());
    // The layout is kept as typed, with a backslash and a "t" in it and not a tab.
    EXPECT_EQ(parsed({"list", "--format", "%n\\t%a"}).format, "%n\\t%a");
    EXPECT_EQ(parsed({"list", "--", "-q"}).operands, (std::vector<std::string>{"-q"}));
    // Short options are values when written with "=".
    EXPECT_EQ(parsed({"set", "--artist=-q", "d"}).artist, "-q");
    // The "-q" inside the value was not counted as an option too.
    EXPECT_EQ(parsed({"set", "--artist=-q", "d"}).quiet, 0);
    // "undo" and "redo" write nothing on a dry run, but take neither --json nor --quiet.
    EXPECT_TRUE(parsed({"undo", "--dry-run"}).dryRun);
    EXPECT_TRUE(parsed({"redo", "--dry-run", "d"}).dryRun);
    EXPECT_EQ(parsed({"history", "d"}).folder, "d");
    EXPECT_EQ(parsed({"genres", "--json"}).command, cli::Command::Genres);
    EXPECT_EQ(parsed({"remove", "a.mp3", "b.mp3"}).command, cli::Command::Remove);
}

TEST(Arguments, TagTextsBecomeWindows1250)
{
    // Both ways of giving a value, as the next word and behind "=", and an empty one.
    const cli::Arguments a = parsed({"set", "--title", "\u017Dlt\u00FD kvet", "--artist=Nov\u00E1", "--year", "1999",
                                     "--comment", "", "--dry-run", "d"});
    EXPECT_EQ(a.command, cli::Command::Set);
    // "Ž" is the byte 8E in Windows-1250 and "ý" is FD; the ASCII letters stay as they are.
    EXPECT_EQ(a.title, "\x8Elt\xFD kvet");
    EXPECT_EQ(a.artist, "Nov\xE1");
    EXPECT_EQ(a.year, "1999");
    // Given and empty is a value of its own, unlike the album below, which was not given and holds
    // nothing.
    EXPECT_EQ(a.comment, "");
    EXPECT_FALSE(a.album);
    EXPECT_FALSE(a.genre);
    EXPECT_TRUE(a.dryRun);
    // 30 letters that are two bytes each in UTF-8 still fit: the field counts code page bytes.
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "\u010D";
    // Each "č" is C4 8D in UTF-8 and E8 in the code page: 60 bytes typed, 30 stored, exactly the
    // field's length.
    EXPECT_EQ(parsed({"set", "--album", thirty}).album, std::string(30, '\xE8'));
    // A letter typed as base and combining caron is the one letter the code page has.
    EXPECT_EQ(parsed({"set", "--title", "c\u030Caj"}).title, "\xE8" "aj");
    // A value that looks like one of our options is given with "=".
    const cli::Arguments written = parsed({"set", "--artist=--dry-run", "d"});
    EXPECT_EQ(written.artist, "--dry-run");
    // The text went into the artist and did not switch on the dry run as well.
    EXPECT_FALSE(written.dryRun);
    // Other words with a dash are values as ever.
    EXPECT_EQ(parsed({"set", "--artist", "-Nova-", "d"}).artist, "-Nova-");
    // As an option's value "-" is plain text; it stands for standard input only among the names.
    EXPECT_EQ(parsed({"set", "--title", "-", "d"}).title, "-");
}

TEST(Arguments, TextsInTheLocalesEncoding)
{
    // "Žltý" in ISO 8859-2.
    const cli::LocaleText latin2("ISO-8859-2");
    // The same "Ž" is AE in ISO 8859-2 and 8E in Windows-1250, so copying the bytes would store
    // another character. "ý" is FD in both and would not show such a mistake.
    EXPECT_EQ(parsed({"set", "--title", "\xAElt\xFD"}, latin2).title, "\x8Elt\xFD");
    // The C locale's ASCII is taken as UTF-8, as a terminal under cron sends it.
    EXPECT_EQ(parsed({"set", "--title", "\u017Dlt\u00FD"}, cli::LocaleText("ANSI_X3.4-1968")).title, "\x8Elt\xFD");
    // B7 is the caron "ˇ" in ISO 8859-2. The delimiter is kept in UTF-8, unlike the tag texts,
    // which become Windows-1250.
    EXPECT_EQ(parsed({"rename", "--delimiter", "\xB7"}, latin2).delimiter, "\u02C7");
}

TEST(Arguments, TextsShownInTheLocalesEncoding)
{
    // The other direction: UTF-8 text turned into what the user's terminal shows.
    const cli::LocaleText latin2("ISO-8859-2");
    EXPECT_EQ(latin2.fromUtf8("\u017Dlt\u00FD"), "\xAElt\xFD");
    // What the encoding has no byte for is a "?" a character; a byte that
    // begins no character is one "?", and the text after it stays.
    EXPECT_EQ(latin2.fromUtf8("a\u20AC b"), "a? b");
    // E2 82 begins a character of three bytes, but "b" does not continue it, so each of the two
    // bytes becomes a "?". The literal is split because "b" and "c" are hex digits and would be
    // read as part of the escape.
    EXPECT_EQ(latin2.fromUtf8("a\xE2\x82" "bc"), "a??bc");
}

TEST(Arguments, Genres)
{
    // A genre is given by name or by number, and blanks around a name do not count. An empty or
    // blank text means 255, the value for no genre; 0 cannot serve for that, as it is Blues.
    // Numbers up to 255 are taken without needing a name.
    const struct {
        std::string text;
        int number;
    } rows[] = {
        {"Rock", 17}, {"17", 17}, {"0", 0}, {"255", 255}, {"200", 200}, {"", 255}, {"  ", 255},
        {"Techno-Industrial ", 51}, {" Blues", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The genre is an optional, so a number that was not set at all fails here too, also in
        // the rows that expect 0.
        EXPECT_EQ(parsed({"set", "--genre", row.text}).genre, row.number);
    }
}

TEST(Arguments, Delimiters)
{
    const cli::Arguments a = parsed({"from-names", "--delimiter", "_", "--underscores"});
    EXPECT_EQ(a.delimiter, "_");
    EXPECT_TRUE(a.underscores);
    // The delimiter when none is given.
    EXPECT_EQ(parsed({"rename"}).delimiter, "-");
    // An empty delimiter is accepted and stays empty; it does not fall back to "-".
    EXPECT_EQ(parsed({"rename", "--delimiter", ""}).delimiter, "");
    // The limit of one character counts characters: this dash is three bytes in UTF-8 and still
    // one.
    EXPECT_EQ(parsed({"rename", "--delimiter=\u2013"}).delimiter, "\u2013");
}

TEST(Arguments, Tracks)
{
    EXPECT_EQ(parsed({"set", "--track", "7"}).track, 7);
    // The highest number the single byte of the track can hold.
    EXPECT_EQ(parsed({"set", "--track", "255"}).track, 255);
    // Leading zeros are allowed here, while --genre refuses 0000017.
    EXPECT_EQ(parsed({"set", "--track=007"}).track, 7);
    // An empty text takes the track away; so does "", with a comment of 30.
    EXPECT_EQ(parsed({"set", "--track", ""}).track, 0);
    // With the track taken away its two bytes belong to the comment again, so all 30 fit.
    EXPECT_EQ(parsed({"set", "--track", "", "--comment", std::string(30, 'x')}).track, 0);
    // 28 is the longest comment beside a track: 28 + a NUL + the number make the field's 30 bytes.
    EXPECT_EQ(parsed({"set", "--track", "3", "--comment", std::string(28, 'x')}).track, 3);
    // No --track at all is told apart from 0, which asks for the number to be removed.
    EXPECT_FALSE(parsed({"set", "--title", "x"}).track.has_value());
}
