// The bash completion script as the build wrote it: bash reads it without a
// fault, and it offers every command of the command line's own table, each
// command's options, the genre names, and files or folders as each command
// takes them.

#ifdef _WIN32

#include <gtest/gtest.h>

TEST(Completion, OnWindows)
{
    GTEST_SKIP() << "bash completion is for the POSIX shells";
}

#else

#include "TempDir.h"

#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kScript = ONDREL_COMPLETION;

struct Shell {
    int status;
    std::string out;
};

bool haveBash()
{
    return ::access("/bin/bash", X_OK) == 0 || ::access("/usr/bin/bash", X_OK) == 0;
}

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// compgen keeps the order of its word list, which is not what is checked.
std::vector<std::string> sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return sorted(lines);
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveBash())
            GTEST_SKIP() << "no bash on this machine";
        if (std::string_view(kScript).empty())
            GTEST_SKIP() << "this build wrote no completion";
        // What file and folder names are completed from: a file and a
        // folder, so that a completion that offers none has something to
        // leave out.
        std::filesystem::create_directories(work_.path() / "album");
        writeBytes(utf8Of(work_.path() / "a.mp3"), "");
    }

    // Runs a bash script; its exit status and standard output.
    Shell bash(const std::string& script) const
    {
        const std::string file = scratch_.file("script.sh");
        writeBytes(file, script);
        FILE* pipe = ::popen(("bash '" + file + "' 2>&1").c_str(), "r");
        if (!pipe)
            return {-1, {}};
        std::string out;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, got);
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    // What the completion offers, one a line, for a command line whose last
    // word is being typed, in the work folder; ondrel-cli is the one in
    // `programs`.
    std::string offered(const std::string& words, const std::string& programs = folderOf(ONDREL_CLI)) const
    {
        const Shell shell = bash("cd '" + utf8Of(work_.path()) + "'\nPATH='" + programs + "':$PATH\nsource '" + kScript
                                 + "'\nCOMP_WORDS=(" + words
                                 + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_ondrel_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
        EXPECT_EQ(shell.status, 0) << shell.out;
        return shell.out;
    }

    TempDir scratch_;
    TempDir work_;
};

} // namespace

TEST_F(Completion, BashReadsIt)
{
    const Shell syntax = bash(std::string("bash -n '") + kScript + "'\n");
    EXPECT_EQ(syntax.status, 0) << syntax.out;
    // Sourced, it registers itself for the program.
    const Shell registered = bash(std::string("source '") + kScript + "'\ncomplete -p ondrel-cli\n");
    EXPECT_EQ(registered.status, 0) << registered.out;
    EXPECT_NE(registered.out.find("-F _ondrel_cli"), std::string::npos) << registered.out;
}

TEST_F(Completion, OffersEveryCommand)
{
    std::vector<std::string> commands;
    for (const cli::CommandInfo& command : cli::kCommandTable)
        commands.emplace_back(command.name);
    EXPECT_EQ(sortedLines(offered("ondrel-cli ''")), sorted(commands));
    EXPECT_EQ(sortedLines(offered("ondrel-cli r")), sorted({"rename", "remove", "redo"}));
    EXPECT_EQ(sortedLines(offered("ondrel-cli from")), sorted({"from-names", "from-id3v2"}));
    EXPECT_EQ(sortedLines(offered("ondrel-cli -")), sorted({"--help", "--version"}));
}

TEST_F(Completion, OffersTheOptionsEachCommandTakes)
{
    std::vector<std::string> everywhere;
    for (const cli::CommandInfo& command : cli::kCommandTable) {
        std::vector<std::string> options = {"--help"};
        for (const cli::OptionInfo& option : cli::kOptionTable) {
            if (!command.options.contains(option.name))
                continue;
            options.emplace_back(option.name);
            if (!option.brief.empty())
                options.emplace_back(option.brief);
        }
        const std::string name(command.name);
        EXPECT_EQ(sortedLines(offered("ondrel-cli " + name + " -")), sorted(options)) << name;
        everywhere.insert(everywhere.end(), options.begin(), options.end());
    }
    // No option of the table is left where no command offers it.
    for (const cli::OptionInfo& option : cli::kOptionTable)
        EXPECT_NE(std::find(everywhere.begin(), everywhere.end(), option.name), everywhere.end()) << option.name;

    EXPECT_EQ(offered("ondrel-cli set --ar"), "--artist\n");
    EXPECT_EQ(offered("ondrel-cli set --tr"), "--track\n");
    EXPECT_EQ(offered("ondrel-cli from-id3v2 --f"), "--force\n");
    EXPECT_EQ(offered("ondrel-cli -q list --f"), "--format\n");
    EXPECT_EQ(offered("ondrel-cli undo --"), "--dry-run\n--help\n");
}

TEST_F(Completion, GenreNamesAfterGenreAndNothingAfterOtherValues)
{
    // The genre names come from the program, blanks and all.
    EXPECT_EQ(offered("ondrel-cli set --genre Class"), "Classic Rock\nClassical\n");
    // A value being typed is not completed: no file name is one.
    for (const cli::CommandInfo& command : cli::kCommandTable) {
        for (const cli::OptionInfo& option : cli::kOptionTable) {
            if (!option.takesValue || option.name == "--genre" || !command.options.contains(option.name))
                continue;
            const std::string words = "ondrel-cli " + std::string(command.name) + " " + std::string(option.name) + " ''";
            EXPECT_EQ(offered(words), "\n") << words;
        }
    }
}

TEST_F(Completion, FilesOrFoldersAsEachCommandTakesThem)
{
    const std::vector<std::string> both = {"a.mp3", "album"};
    for (const cli::CommandInfo& command : cli::kCommandTable) {
        const std::string name(command.name);
        const std::vector<std::string> expected = command.operands == cli::Operands::Folder ? std::vector<std::string>{"album"}
                                                  : command.operands == cli::Operands::None ? std::vector<std::string>{}
                                                                                            : both;
        EXPECT_EQ(sortedLines(offered("ondrel-cli " + name + " ''")), expected) << name;
    }
}

// A keypress starts the program only for the genre names, which it alone
// knows; the rest was written into the script when it was built.
TEST_F(Completion, StartsTheProgramOnlyForGenres)
{
    const std::filesystem::path programs = scratch_.path() / "bin";
    std::filesystem::create_directories(programs);
    const std::string calls = scratch_.file("calls");
    const std::string program = utf8Of(programs / "ondrel-cli");
    writeBytes(program, "#!/bin/sh\necho \"$*\" >> '" + calls + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    for (const char* words : {"ondrel-cli ''", "ondrel-cli -", "ondrel-cli set -", "ondrel-cli set --title ''",
                              "ondrel-cli list ''", "ondrel-cli undo ''"})
        offered(words, utf8Of(programs));
    EXPECT_EQ(readBytes(calls), "");
    offered("ondrel-cli set --genre ''", utf8Of(programs));
    EXPECT_EQ(readBytes(calls), "genres\n");
}

#endif
