/*
 * Runs the command line with the user's locale and returns its status, unless standard output
 * failed.
 */
#include "cli/Commands.h"
#include "cli/LocaleText.h"
#include "cli/System.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv)
{
    // Must precede localeconv, which would otherwise report the "C" locale's point.
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const cli::LocaleText locale = cli::LocaleText::fromEnvironment();
    const std::lconv* numbers = std::localeconv();
    cli::Streams streams{std::cout, std::cerr, locale,
                         numbers && *numbers->decimal_point ? numbers->decimal_point : ".", &std::cin};
    const int status = cli::runCommandLine(cli::system::commandLine(argc, argv), streams);
    // Buffered text may fail only once written out, so flush before testing the stream.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "ondrel-cli: cannot write the output\n";
        return cli::kSomeFailed;
    }
    return status;
}
