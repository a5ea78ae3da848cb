// The bash completion script: bash reads it without a fault, and it offers
// the commands, each command's options and the genre names.

#ifdef _WIN32

#include <gtest/gtest.h>

TEST(Completion, OnWindows)
{
    GTEST_SKIP() << "bash completion is for the POSIX shells";
}

#else

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kScript = ONDREL_COMPLETION;

struct Shell {
    int status;
    std::string out;
};

// Runs a bash script; its exit status and standard output.
Shell bash(const std::string& script, const TempDir& scratch)
{
    const std::string file = scratch.file("script.sh");
    writeBytes(file, script);
    FILE* pipe = ::popen(("bash " + file + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool haveBash()
{
    return ::access("/bin/bash", X_OK) == 0 || ::access("/usr/bin/bash", X_OK) == 0;
}

// What the completion offers for a command line whose last word is being typed.
std::string offered(const std::string& words, const TempDir& scratch)
{
    const std::string cli = ONDREL_CLI;
    const std::string folder = cli.substr(0, cli.rfind('/'));
    const Shell shell = bash("PATH='" + folder + "':$PATH\nsource '" + kScript + "'\nCOMP_WORDS=(" + words
                                 + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_ondrel_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n",
                             scratch);
    EXPECT_EQ(shell.status, 0) << shell.out;
    return shell.out;
}

} // namespace

TEST(Completion, BashReadsIt)
{
    if (!haveBash())
        GTEST_SKIP() << "no bash on this machine";
    TempDir scratch;
    const Shell syntax = bash(std::string("bash -n '") + kScript + "'\n", scratch);
    EXPECT_EQ(syntax.status, 0) << syntax.out;
    // Sourced, it registers itself for the program.
    const Shell registered = bash(std::string("source '") + kScript + "'\ncomplete -p ondrel-cli\n", scratch);
    EXPECT_EQ(registered.status, 0) << registered.out;
    EXPECT_NE(registered.out.find("-F _ondrel_cli"), std::string::npos) << registered.out;
}

TEST(Completion, OffersTheCommandsOptionsAndGenres)
{
    if (!haveBash())
        GTEST_SKIP() << "no bash on this machine";
    TempDir scratch;
    EXPECT_EQ(offered("ondrel-cli ''", scratch),
              "list\nshow\nset\nfrom-names\nrename\nremove\nundo\nredo\nhistory\ngenres\n");
    EXPECT_EQ(offered("ondrel-cli r", scratch), "rename\nremove\nredo\n");
    EXPECT_EQ(offered("ondrel-cli set --ar", scratch), "--artist\n");
    EXPECT_EQ(offered("ondrel-cli -q list --f", scratch), "--format\n");
    EXPECT_EQ(offered("ondrel-cli undo --", scratch), "--dry-run\n--help\n");
    // The genre names come from the program, blanks and all.
    EXPECT_EQ(offered("ondrel-cli set --genre Class", scratch), "Classic Rock\nClassical\n");
    // A value being typed is not completed.
    EXPECT_EQ(offered("ondrel-cli set --title ''", scratch), "\n");
}

#endif
