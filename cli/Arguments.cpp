/*
 * Turns the words of a command line into an Arguments value, or into one message that says what is
 * wrong. Help and version are looked for first; then the first word picks a row of the command
 * table, whose options and operand kind decide what the other words may be. Parser walks those
 * words once, collecting operands and handing each option to take, which checks and converts its
 * value. Rules that involve several options or operands wait until the walk is over. The usage
 * text is fixed and independent of the parsing.
 */
#include "cli/Arguments.h"

#include "cli/ListFormat.h"

#include "files/Utf8.h"

#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Id3v1.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace cli {

namespace {

// The result points into the table itself; null means that no row has the name.
const CommandInfo* commandNamed(std::string_view name)
{
    const auto found = std::find_if(std::begin(kCommandTable), std::end(kCommandTable),
                                    [&](const CommandInfo& c) { return c.name == name; });
    return found == std::end(kCommandTable) ? nullptr : found;
}

// Compares full names only, dashes included, so a short form has to go through longName first.
const OptionInfo* optionNamed(std::string_view longName)
{
    const auto found = std::find_if(std::begin(kOptionTable), std::end(kOptionTable),
                                    [&](const OptionInfo& o) { return o.name == longName; });
    return found == std::end(kOptionTable) ? nullptr : found;
}

// A name without a match comes back unchanged, which leaves it to optionNamed to find that it is
// unknown.
std::string_view longName(std::string_view name)
{
    for (const OptionInfo& option : kOptionTable) {
        // Options without a short form are passed over. Otherwise an empty word, such as the value
        // in --track "", would match the first of them and be taken for an option by isOurOption.
        if (!option.brief.empty() && name == option.brief)
            return option.name;
    }
    return name;
}

// Whether a word on the command line is one of our options: a value
// forgotten in front of it must not swallow it ("--artist --dry-run" would
// write "--dry-run" into every file, for real). Such a value is still
// given as "--artist=--dry-run".
bool isOurOption(std::string_view arg)
{
    // Words that parse handles by itself, so they count as options without asking the table.
    if (arg == "--" || arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V" || arg == "-qq")
        return true;
    // Cut at "=", so that "--artist=X" is recognised too. A word with a dash that is no option of
    // ours, such as "-5", can still be a value.
    return optionNamed(longName(arg.substr(0, arg.find('=')))) != nullptr;
}

std::string quoted(std::string_view text)
{
    std::string result(1, '\'');
    result.append(text).push_back('\'');
    return result;
}

// The first character of UTF-8 text that Windows-1250 has no byte for.
std::string firstUnstorable(std::string_view utf8)
{
    // Encodes one character at a time and steps by its full length, so a character of several
    // bytes is never split. An empty result means that every character can be stored.
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = files::utf8::characterLength(utf8, at);
        const std::string_view character = utf8.substr(at, length);
        if (!tag::cp1250::encode(character, tag::cp1250::Policy::Refuse))
            return std::string(character);
        at += length;
    }
    return {};
}

std::size_t characters(std::string_view utf8)
{
    return files::utf8::characterCount(utf8);
}

// Holds the state of a single parse. Nothing in it is reset, so one Parser serves one call of
// parse.
class Parser {
public:
    Parser(const LocaleText& locale)
        : locale_(locale)
    {
    }

    Parsed parse(const std::vector<std::string>& args)
    {
        // Runs over the whole line before anything is checked, so help is shown even beside an
        // unknown command or a wrong option. It stops at "--", after which "--help" is an ordinary
        // name, and "--title=--help" does not match as a whole word.
        for (const std::string& arg : args) {
            if (arg == "--")
                break;
            if (arg == "--help" || arg == "-h")
                return done(Command::Help);
            if (arg == "--version" || arg == "-V")
                return done(Command::Version);
        }
        if (args.empty())
            return fail("no command given");
        const CommandInfo* command = commandNamed(args.front());
        if (!command)
            return fail(args.front().starts_with("-") ? "a command must come first, before " + quoted(args.front())
                                                      : "unknown command " + quoted(args.front()));
        a_.command = command->command;
        const std::string commandName(command->name);

        std::vector<std::string> positional;
        bool optionsEnd = false;
        // Starts at 1, since the first word was the command.
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // A single "-" is an operand, not an option, and after "--" every word is one.
            if (optionsEnd || arg == "-" || !arg.starts_with("-")) {
                positional.push_back(arg);
                continue;
            }
            if (arg == "--") {
                optionsEnd = true;
                continue;
            }
            // Without "=" the position is npos, and cutting there keeps the whole word.
            const std::size_t equals = arg.find('=');
            // "-qq" is -q twice, as other tools take it.
            const std::string name(arg == "-qq" ? "--quiet" : longName(arg.substr(0, equals)));
            // The name as typed, for the messages, while the long form serves the lookups: "-r" is
            // looked up as "--recursive" but reported as "-r".
            const std::string given = arg.substr(0, equals);
            const OptionInfo* option = optionNamed(name);
            if (!option)
                return fail("unknown option " + quoted(given));
            if (!command->options.contains(name))
                return fail("option " + quoted(given) + " does not apply to " + quoted(commandName));
            // Quiet grows quieter with each -q.
            if (name == "--quiet")
                a_.quiet += arg == "-qq" ? 2 : 1;
            else if (!seen_.insert(name).second)
                return fail("option " + quoted(name) + " is given twice");
            // No value and an empty value differ: "--title=" gives an empty text, which empties
            // the field. take reads the value of an option that needs one without testing it, and
            // relies on this block to have set it.
            std::optional<std::string> value;
            if (equals != std::string::npos) {
                if (!option->takesValue)
                    return fail("option " + quoted(given) + " takes no value");
                value = arg.substr(equals + 1);
            } else if (option->takesValue) {
                if (i + 1 >= args.size() || isOurOption(args[i + 1]))
                    return fail("option " + quoted(name) + " needs a value");
                // Steps over the value as well, or the next round would take it for an operand.
                value = args[++i];
            }
            if (!take(name, value))
                return fail(error_);
        }

        // Each branch holds the rules of one kind of operand. A kind not tested here passes with
        // any number of them.
        if (command->operands == Operands::Files) {
            if (positional.empty())
                return fail(commandName + " needs at least one file");
            a_.files = positional;
        } else if (command->operands == Operands::None) {
            if (!positional.empty())
                return fail(commandName + " takes no folder or file, not " + quoted(positional.front()));
        } else if (command->operands == Operands::Folder) {
            if (positional.size() > 1)
                return fail("only one folder can be given, not " + quoted(positional[0]) + " and " + quoted(positional[1]));
            if (!positional.empty() && positional.front() == "-")
                return fail(commandName + " takes a folder, not names from standard input");
        }
        if (!positional.empty())
            a_.folder = positional.front();
        // Files are already in a_.files, so the general list stays empty for such a command.
        a_.operands = command->operands == Operands::Files ? std::vector<std::string>() : positional;
        // Standard input can be read to its end just once, so a second "-" would find no names
        // left.
        if (std::count(positional.begin(), positional.end(), "-") > 1)
            return fail("'-' (the names on standard input) can be given once");
        // Searched among the operands after the walk, so the order of "-0" and "-" on the line
        // does not matter.
        if (a_.nulNames && std::find(positional.begin(), positional.end(), "-") == positional.end())
            return fail("option '-0' reads names from standard input: give '-' among the names");
        if (a_.format && a_.json)
            return fail("options '--format' and '--json' cannot be given together");
        // Tests whether a field was given, not whether it holds text: --title "" alone is enough,
        // as emptying a field is a change too.
        if (a_.command == Command::Set && !a_.title && !a_.artist && !a_.album && !a_.year && !a_.comment && !a_.genre
            && !a_.track)
            return fail("set needs at least one of --title, --artist, --album, --year, --comment, --genre, --track");
        // A track takes the last two bytes of the comment's field.
        if (a_.track.value_or(0) != 0 && a_.comment && a_.comment->size() > tag::id3v1::kTrackComment.width)
            return fail("--comment is " + std::to_string(a_.comment->size()) + " characters long; with --track it holds "
                        + std::to_string(tag::id3v1::kTrackComment.width));
        // Success is an Arguments value with an empty message; fail gives the reverse.
        return {a_, {}};
    }

private:
    // Called from the first scan only, so everything but the command still has its default.
    Parsed done(Command command)
    {
        a_.command = command;
        return {a_, {}};
    }
    static Parsed fail(std::string message) { return {std::nullopt, std::move(message)}; }

    // Sets error_ only when the conversion fails, so a caller can return at once on an empty
    // result.
    std::optional<std::string> utf8(const std::string& name, const std::string& value)
    {
        std::optional<std::string> text = locale_.toUtf8(value);
        if (!text)
            error_ = name + " is not valid text in the locale's encoding (" + locale_.encoding() + ")";
        return text;
    }

    // A text for a tag field: Windows-1250, at most `width` characters.
    std::optional<std::string> tagText(const std::string& name, const std::string& value, std::size_t width)
    {
        // The order matters: locale to UTF-8, then composed, then Windows-1250. The length is
        // measured last, so an "é" typed as letter and accent counts as one character.
        const std::optional<std::string> text = utf8(name, value);
        if (!text)
            return std::nullopt;
        // A letter typed as base and accent is the one character the code page has.
        const std::string composed = tag::unicode::composed(*text);
        std::optional<std::string> bytes = tag::cp1250::encode(composed, tag::cp1250::Policy::Refuse);
        if (!bytes) {
            // The character is turned back into the locale's encoding, as the message is shown in
            // that encoding.
            error_ = name + " holds " + quoted(locale_.fromUtf8(firstUnstorable(composed)))
                     + ", which Windows-1250 cannot store; nothing was written";
            return std::nullopt;
        }
        // Windows-1250 has one byte a character, so the byte count is the length the user sees. A
        // text too long is refused rather than cut: 31 characters for a title of 30 end here.
        if (bytes->size() > width) {
            error_ = name + " is " + std::to_string(bytes->size()) + " characters long; the field holds "
                     + std::to_string(width);
            return std::nullopt;
        }
        return bytes;
    }

    // Expects the long name, already checked against the command's options. A false result comes
    // with its reason in error_, which parse passes on.
    bool take(const std::string& name, const std::optional<std::string>& value)
    {
        namespace id3v1 = tag::id3v1;
        // Ties each text option to the field it fills and to the width that limits it, so a
        // further text field needs only a row here besides its entry in the option table.
        const std::pair<const char*, std::pair<std::optional<std::string>*, std::size_t>> texts[] = {
            {"--title", {&a_.title, id3v1::kTitle.width}},       {"--artist", {&a_.artist, id3v1::kArtist.width}},
            {"--album", {&a_.album, id3v1::kAlbum.width}},       {"--year", {&a_.year, id3v1::kYear.width}},
            {"--comment", {&a_.comment, id3v1::kComment.width}},
        };
        for (const auto& [option, field] : texts) {
            if (name == option) {
                *field.first = tagText(name, *value, field.second);
                // The field is assigned even when the text was refused; it is then left without a
                // value, which is what tells the failure.
                return field.first->has_value();
            }
        }
        if (name == "--genre")
            return takeGenre(name, *value);
        if (name == "--track")
            return takeTrack(*value);
        if (name == "--delimiter") {
            const std::optional<std::string> text = utf8(name, *value);
            if (!text)
                return false;
            // Counted in characters, not bytes: a dash such as "–" takes three bytes in UTF-8 and
            // is still one.
            if (characters(*text) > 1) {
                error_ = "--delimiter takes one character, not " + quoted(value.value());
                return false;
            }
            a_.delimiter = *text;
            return true;
        }
        if (name == "--format") {
            std::string error;
            // Parsed here for the check alone, so a bad format is told before any file is read.
            // What is kept is the text as given.
            if (!ListFormat::parse(*value, error)) {
                error_ = "--format: " + error;
                return false;
            }
            a_.format = *value;
            return true;
        }
        // Switches, which carry no value. A name that matches none of them still returns true:
        // "--quiet" arrives here already counted by parse, and a new switch in the table without a
        // branch here would be accepted and do nothing.
        if (name == "--json")
            a_.json = true;
        else if (name == "--recursive")
            a_.recursive = true;
        else if (name == "--null")
            a_.nulNames = true;
        else if (name == "--dry-run")
            a_.dryRun = true;
        else if (name == "--no-journal")
            a_.noJournal = true;
        else if (name == "--force")
            a_.force = true;
        else if (name == "--underscores")
            a_.underscores = true;
        return true;
    }

    // A number from 0 to 255, or a name as the window looks it up; an empty
    // text is no genre, as an emptied genre box.
    bool takeGenre(const std::string& name, const std::string& value)
    {
        // Digits alone are read as a number and never looked up as a name. The test for empty text
        // is needed because all_of holds for no characters at all.
        const std::string_view text = tag::trimmed(value);
        if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // More than three digits become 256 unread, so stoul never meets a number too large
            // for it, and the next test refuses them together with 256 to 999.
            const unsigned long number = text.size() > 3 ? 256 : std::stoul(std::string(text));
            if (number > 255) {
                error_ = "--genre " + std::string(text) + " is not a genre number (0 to 255)";
                return false;
            }
            a_.genre = static_cast<std::uint8_t>(number);
            return true;
        }
        const std::optional<std::string> bytes = tagText(name, value, 255);
        if (!bytes)
            return false;
        const std::uint8_t number = tag::genreNumber(*bytes);
        // The lookup gives the same answer for an unknown name and for an empty text; only the
        // first is an error, the second stores "no genre".
        if (number == tag::kNoGenre && !tag::trimmed(*bytes).empty()) {
            error_ = "--genre " + quoted(value) + " names no genre (names are exact, as in the window's list)";
            return false;
        }
        a_.genre = number;
        return true;
    }

    // 1 to 255 in digits; an empty text takes the track away.
    bool takeTrack(const std::string& value)
    {
        const std::string_view text = tag::trimmed(value);
        // Holds for an empty text too, which the next line turns into 0.
        const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        // 256 stands for anything that is no usable number: "12" gives 12, "" gives 0, and "abc"
        // and "1000" both give 256.
        const unsigned long number = !digits || text.size() > 3 ? 256 : text.empty() ? 0 : std::stoul(std::string(text));
        // A typed 0 is refused, so that taking the track away is always asked for with an empty
        // text.
        if (number > 255 || (number == 0 && !text.empty())) {
            error_ = "--track takes a number from 1 to 255, or \"\" to take the track away, not " + quoted(value);
            return false;
        }
        // The 0 of an empty text is still a value, so it satisfies the rule that set needs a
        // field. It also leaves the comment its full 30 characters, whereas track 5 with a comment
        // of 29 is refused by parse.
        a_.track = static_cast<std::uint8_t>(number);
        return true;
    }

    // Held by reference, so the locale must outlive the parser.
    const LocaleText& locale_;
    Arguments a_;
    // Long names of the options met so far, so "-r" followed by "--recursive" is found to be given
    // twice. "--quiet" is never entered, as it may be repeated.
    std::set<std::string> seen_;
    // The reason for the last false result of take, set by it or by the methods it calls.
    std::string error_;
};

} // namespace

// A fresh parser for every call, so nothing carries over from one command line to the next.
Parsed parseArguments(const std::vector<std::string>& args, const LocaleText& locale)
{
    return Parser(locale).parse(args);
}

// The widths and ranges in this text are written out by hand. They have to be changed together
// with the tables and with the checks in Parser, such as 0 to 255 for a genre and 1 to 255 for a
// track.
std::string helpText()
{
    // A raw string, so "\t" and "\xHH" are printed as they stand here, and each line break in it
    // is part of the output.
    return R"(Usage: ondrel-cli COMMAND [OPTION]... [FILE or DIR]...
Reads and writes the ID3v1 tags of MP3 files, as the window of ondrel does.
A folder named stands for its MP3 files in the window's order; files named
are worked on in the order given, each folder's files as one run with one
journal. "-" reads the names from standard input, one a line (or ended by
NUL with -0). Without a name the current folder is worked on.

Commands:
  list [--json|--format F] [NAME]...
                               the MP3 files with their tag fields, one a line
  show [--json] FILE...        the size and tag fields of files, as the
                               window's viewer shows them
  set FIELD... [NAME]...       writes the given fields into every file
    --title T  --artist A  --album A  --comment C   (30 characters each)
    --year Y   (4 characters)
    --genre G  (a name of the window's genre list, exactly, or 0 to 255;
               an empty text is no genre; see "genres")
    --track N  (1 to 255, written where the comment is at most 28
               characters long; "" takes the track away)
  from-names [NAME]...         title and artist of every file from its name,
                               read as artist, delimiter, title and ".mp3"
  rename [NAME]...             renames every file to artist, blank,
                               delimiter, blank, title and ".mp3"
    --delimiter D              the delimiter, one character (default "-")
    --underscores              from-names: underscores are blanks;
                               rename: blanks become underscores
  from-id3v2 [NAME]...         copies title, artist, album, year, comment,
                               genre and track of each file's ID3v2 tag into
                               its ID3v1 tag; files without ID3v2 values are
                               left alone
  remove [NAME]...             removes the ID3v1 tag of every file
  undo [DIR]                   takes back the last change made in the folder
  redo [DIR]                   makes the change the last undo took back
  history [DIR] [--json]       the folder's recorded changes, newest first
  genres [--json]              the genre numbers and names --genre takes

Options of the runs (set, from-names, rename, from-id3v2, remove):
  --dry-run                    shows what would change; writes nothing
                               (also of undo and redo)
  --no-journal                 changes the files even where no journal can
                               be kept for undo (no state folder)
  --force                      runs also when files would lose values (a
                               field emptied, a track number overwritten, a
                               text cut or a character replaced, a name made
                               with an empty artist or title); without it
                               such a run lists them and writes nothing
  --json                       one JSON object a file, a line each, and
                               one with the run's summary last
  -q, --quiet                  only failures and the summary; twice (-q -q,
                               -qq): only failures

Options of the runs, list and show:
  -r, --recursive              a folder's subfolders too, each its own run
  -0, --null                   the names on standard input end in NUL

The fields of list --format:
  %n name  %p path  %t title  %a artist  %l album  %y year  %c comment
  %g genre  %G genre number  %k track  %% percent;  \t tab  \n line end

  -h, --help                   this text
  -V, --version                the version

A value that looks like one of the options is given with "=":
--artist=--dry-run. Texts are taken in the locale's encoding and stored as
Windows-1250; a character that Windows-1250 cannot hold is an error, and
nothing is written. In plain output a control character in a name or tag
text is written escaped (\t, \n, \r, \xHH).

Exit status: 0 when every file was done, 1 when a file failed or a run
was refused for the values it would lose, 2 for a wrong command line.
)";
}

} // namespace cli
