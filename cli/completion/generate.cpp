// Writes the bash completion of ondrel-cli from its template, with the word
// lists taken from the command line's own table: a command or option added
// to the program is completed without anyone remembering this script.
//
//     ondrel-cli-completion TEMPLATE OUTPUT

#include "cli/Arguments.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

std::string commands()
{
    std::string words;
    for (const cli::CommandInfo& command : cli::kCommandTable)
        words.append(words.empty() ? "" : " ").append(command.name);
    return words;
}

// As one pattern of a case: "--title|--artist|...".
std::string valueOptions()
{
    std::string pattern;
    for (const cli::OptionInfo& option : cli::kOptionTable) {
        if (option.takesValue)
            pattern.append(pattern.empty() ? "" : "|").append(option.name);
    }
    return pattern;
}

std::string_view operandsWord(cli::Operands operands)
{
    switch (operands) {
    case cli::Operands::Names:
        return "names";
    case cli::Operands::Files:
        return "files";
    case cli::Operands::Folder:
        return "folder";
    case cli::Operands::None:
        return "none";
    }
    return "names";
}

// The branches of the case on the command, one a line after `indent`; the
// short form of an option is offered beside its long one, as users type both.
std::string commandCases(std::string_view indent)
{
    std::string lines;
    for (const cli::CommandInfo& command : cli::kCommandTable) {
        std::string options;
        for (const cli::OptionInfo& option : cli::kOptionTable) {
            if (!command.options.contains(option.name))
                continue;
            options.append(options.empty() ? "" : " ").append(option.name);
            if (!option.brief.empty())
                options.append(" ").append(option.brief);
        }
        lines.append(lines.empty() ? "" : "\n").append(indent);
        lines.append(command.name).append(") options=\"").append(options).append("\" operands=");
        lines.append(operandsWord(command.operands)).append(" ;;");
    }
    return lines;
}

bool isPlaceholderCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || c == '_';
}

// The first @NAME@ left in `text`, or empty: a misspelt one in the template
// must fail the build, not reach a user's shell.
std::string leftPlaceholder(const std::string& text)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && isPlaceholderCharacter(text[end]))
            ++end;
        if (end > at + 1 && end < text.size() && text[end] == '@')
            return text.substr(at, end + 1 - at);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ondrel-cli-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "ondrel-cli-completion: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string script;
    for (std::string line; std::getline(in, line);) {
        // A placeholder alone on its line stands for lines at its indentation.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent != std::string::npos && line.compare(indent, std::string::npos, "@COMMAND_CASES@") == 0)
            line = commandCases(line.substr(0, indent));
        for (const auto& [placeholder, words] :
             {std::pair<std::string_view, std::string>{"@COMMANDS@", commands()}, {"@VALUE_OPTIONS@", valueOptions()}}) {
            for (std::size_t at; (at = line.find(placeholder)) != std::string::npos;)
                line.replace(at, placeholder.size(), words);
        }
        script.append(line).push_back('\n');
    }
    if (const std::string left = leftPlaceholder(script); !left.empty()) {
        std::cerr << "ondrel-cli-completion: " << argv[1] << " has " << left << ", which nothing fills in\n";
        return 1;
    }
    // Written whole or not at all, so a failed run leaves no half script
    // that the next build would take as done.
    const std::string partial = std::string(argv[2]) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << script;
        if (!out.flush()) {
            std::cerr << "ondrel-cli-completion: cannot write " << partial << "\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[2]) != 0) {
        std::cerr << "ondrel-cli-completion: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
