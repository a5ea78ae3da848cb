#pragma once

#include "cli/LocaleText.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The command line of ondrel-cli, read without running anything, so that
// every good and bad line can be tested in-process.
namespace cli {

enum class Command { List, Show, Set, FromNames, Rename, Remove, Undo, Redo, History, Genres, Help, Version, FromId3v2 };

// The commands and their options, once: the parser reads the command line
// by them, and the bash completion's word lists are written from them at
// build time (cli/completion), so neither can fall behind the other.

struct OptionInfo {
    std::string_view name;  // the long form
    std::string_view brief; // the short form, or empty
    bool takesValue;
};

inline constexpr OptionInfo kOptionTable[] = {
    {"--title", "", true},        {"--artist", "", true},     {"--album", "", true},
    {"--year", "", true},         {"--comment", "", true},    {"--genre", "", true},
    {"--track", "", true},        {"--format", "", true},     {"--delimiter", "", true},
    {"--underscores", "", false}, {"--dry-run", "", false},   {"--no-journal", "", false},
    {"--force", "", false},       {"--json", "", false},      {"--quiet", "-q", false},
    {"--recursive", "-r", false}, {"--null", "-0", false},
};

// Some of kOptionTable's options, by their place in it.
class OptionSet {
public:
    // A name the table lacks is a compile error where the set is constexpr.
    constexpr OptionSet(std::initializer_list<std::string_view> names)
    {
        for (const std::string_view name : names) {
            const std::size_t index = indexOf(name);
            if (index == std::size(kOptionTable))
                throw std::logic_error("an option that kOptionTable lacks");
            bits_ |= std::uint32_t{1} << index;
        }
    }

    constexpr OptionSet operator|(OptionSet other) const
    {
        other.bits_ |= bits_;
        return other;
    }

    constexpr bool contains(std::string_view name) const
    {
        const std::size_t index = indexOf(name);
        return index < std::size(kOptionTable) && (bits_ >> index & 1) != 0;
    }

private:
    static_assert(std::size(kOptionTable) <= 32, "an option set holds 32 options");

    static constexpr std::size_t indexOf(std::string_view name)
    {
        std::size_t i = 0;
        while (i < std::size(kOptionTable) && kOptionTable[i].name != name)
            ++i;
        return i;
    }

    std::uint32_t bits_ = 0;
};

// What a command takes besides its options.
enum class Operands {
    Names,  // files and folders, "-" for names on standard input; none: the current folder
    Files,  // files, at least one
    Folder, // one folder at most
    None,
};

struct CommandInfo {
    std::string_view name;
    Command command;
    Operands operands;
    OptionSet options;
};

// The options every run takes.
inline constexpr OptionSet kRunOptions{"--dry-run", "--no-journal", "--force", "--json", "--quiet", "--recursive", "--null"};

inline constexpr CommandInfo kCommandTable[] = {
    {"list", Command::List, Operands::Names, {"--format", "--json", "--recursive", "--null"}},
    {"show", Command::Show, Operands::Files, {"--json", "--recursive", "--null"}},
    {"set", Command::Set, Operands::Names,
     OptionSet{"--title", "--artist", "--album", "--year", "--comment", "--genre", "--track"} | kRunOptions},
    {"from-names", Command::FromNames, Operands::Names, OptionSet{"--delimiter", "--underscores"} | kRunOptions},
    {"rename", Command::Rename, Operands::Names, OptionSet{"--delimiter", "--underscores"} | kRunOptions},
    {"from-id3v2", Command::FromId3v2, Operands::Names, kRunOptions},
    {"remove", Command::Remove, Operands::Names, kRunOptions},
    {"undo", Command::Undo, Operands::Folder, {"--dry-run"}},
    {"redo", Command::Redo, Operands::Folder, {"--dry-run"}},
    {"history", Command::History, Operands::Folder, {"--json"}},
    {"genres", Command::Genres, Operands::None, {"--json"}},
};

struct Arguments {
    Command command = Command::Help;
    // The folder (DIR, "." when not given), or the files of show; from-id3v2
    // takes its DIR or FILEs as files.
    std::string folder = ".";
    std::vector<std::string> files;
    // The files and folders named, as given ("-": the names on standard
    // input); empty when none was. Runs and list work on these.
    std::vector<std::string> operands;
    bool recursive = false; // a folder named goes with its subfolders
    bool nulNames = false;  // the names on standard input end in NUL, not a line end
    int quiet = 0;          // 1: only failures and the summary; 2: only failures
    // list: the layout of a line (see ListFormat), as given.
    std::optional<std::string> format;
    bool json = false;
    bool dryRun = false;
    bool noJournal = false; // the run goes on where no journal can be kept
    bool force = false;     // the run goes on although it destroys values

    // set: the fields given, as Windows-1250 bytes; the genre as its number.
    std::optional<std::string> title, artist, album, year, comment;
    std::optional<std::uint8_t> genre;
    // set: the ID3v1.1 track number, 1 to 255; 0 takes it away.
    std::optional<std::uint8_t> track;

    // from-names and rename: one character in file-system bytes, or empty.
    std::string delimiter = "-";
    bool underscores = false;
};

struct Parsed {
    std::optional<Arguments> arguments;
    // A usage error, one line without the program's name; empty when none.
    std::string error;
};

// Reads `args` (without the program's name). Texts arrive in `locale`'s
// encoding; a text for a tag that Windows-1250 cannot hold, or that is
// longer than its field, is an error naming the option.
Parsed parseArguments(const std::vector<std::string>& args, const LocaleText& locale);

// The text of --help.
std::string helpText();

} // namespace cli
