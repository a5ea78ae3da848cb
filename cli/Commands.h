#pragma once

#include "cli/Arguments.h"
#include "cli/LocaleText.h"

#include <istream>
#include <ostream>

namespace cli {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsage = 2;

// Where a command writes: its report or objects, its error lines, and the
// locale that shown tag texts are converted into.
struct Streams {
    std::ostream& out;
    std::ostream& err;
    const LocaleText& locale;
    // The decimal separator of the size text, as the locale writes numbers.
    std::string decimalPoint = ".";
    // Where "-" reads the names of files and folders from.
    std::istream* in = nullptr;
};

// Runs a parsed command line; answers the exit status.
int runCommand(const Arguments& arguments, Streams& streams);

// Reads the arguments (without the program's name) in the streams' locale
// and runs them; a wrong command line is one line on the error stream and
// the status kUsage.
int runCommandLine(const std::vector<std::string>& args, Streams& streams);

} // namespace cli
