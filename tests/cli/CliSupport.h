#pragma once

// What the tests of the program's runs share: a file's bytes, the report's
// frame, a finished run, and a picture of a folder to compare after a run
// that must write nothing.

#include "cli/LocaleText.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <sys/stat.h>

inline const std::string kAudio = std::string(1000, '\xAA');
inline const cli::LocaleText kUtf8("UTF-8");

inline std::string tagged(std::string_view title, std::string_view artist)
{
    return kAudio + RecordBuilder().title(title).artist(artist).genre(17).bytes();
}

// The program's status and its two streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

inline std::string report(std::initializer_list<std::string> lines)
{
    std::string text = "Status Report :\n----------------------\n\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Every entry below a folder, by its path from there, with its bytes (and,
// with `times`, its change time): what a run that writes nothing leaves.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder, bool times = true)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string value = entry.is_regular_file() ? readBytes(entry.path().string()) : "(folder)";
        if (times)
            value += std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/"
                     + std::to_string(st.st_ctim.tv_nsec);
        entries[fs::relative(entry.path(), folder).string()] = value;
    }
    return entries;
}
