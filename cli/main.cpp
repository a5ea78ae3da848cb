#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/LocaleText.h"

#include <clocale>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const cli::LocaleText locale = cli::LocaleText::fromEnvironment();
    const cli::Parsed parsed = cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc), locale);
    if (!parsed.arguments) {
        std::cerr << "ondrel-cli: " << parsed.error << " (see ondrel-cli --help)\n";
        return cli::kUsage;
    }
    const std::lconv* numbers = std::localeconv();
    cli::Streams streams{std::cout, std::cerr, locale, numbers && *numbers->decimal_point ? numbers->decimal_point : "."};
    const int status = cli::runCommand(*parsed.arguments, streams);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "ondrel-cli: cannot write the output\n";
        return cli::kSomeFailed;
    }
    return status;
}
