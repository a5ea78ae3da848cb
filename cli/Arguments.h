#pragma once

#include "cli/LocaleText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of ondrel-cli, read without running anything, so that
// every good and bad line can be tested in-process.
namespace cli {

enum class Command { List, Show, Set, FromNames, Rename, Remove, Undo, Redo, History, Genres, Help, Version, FromId3v2 };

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
