#pragma once

// Other programs started from a test, as a shell starts them: what they
// print, and whether they are installed at all. POSIX only.

#include <cstdio>
#include <cstdlib>
#include <string>

// The standard output of `command`; empty when it could not be started.
inline std::string runCommand(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

inline bool haveProgram(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0;
}
