#pragma once

// The program run in this process over a folder of music, with the journals
// in a state folder of the test's own.

#include "cli/Commands.h"

#include "CliSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override { folder_ = utf8Of(std::filesystem::canonical(music_.path())); }

    // `input` is what "-" reads: never the test's own standard input.
    static Result run(const std::vector<std::string>& args, const std::string& input = {})
    {
        std::istringstream in(input);
        std::ostringstream out, err;
        cli::Streams streams{out, err, kUtf8, ",", &in};
        const int status = cli::runCommandLine(args, streams);
        return {status, out.str(), err.str()};
    }

    // A path below the music folder, written as the system writes it.
    std::string file(const std::string& relative) const { return nativePath(folder_ + "/" + relative); }
    // The file, and the folders it lies in.
    void write(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories(pathOfUtf8(file(relative)).parent_path());
        writeBytes(file(relative), bytes);
    }

    TempDir music_;
    TempDir state_;
    ScopedVariable stateHome_{kStateVariable, utf8Of(state_.path())};
    // The music folder as the program resolves it.
    std::string folder_;
};
