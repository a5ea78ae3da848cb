#pragma once

// What the tests of the program's runs share: a file's bytes, the report's
// frame, a finished run, a picture of a folder to compare after a run that
// must write nothing, and paths as the program prints them, on Linux and on
// Windows.

#include "cli/LocaleText.h"

#include "Environment.h"
#include "RecordBuilder.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

inline std::string report(const std::vector<std::string>& lines)
{
    std::string text = "Status Report :\n----------------------\n\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline std::string report(std::initializer_list<std::string> lines) { return report(std::vector<std::string>(lines)); }

// Every entry below a folder, by its path from there, with its bytes (and,
// with `times`, its change time; on Windows, which keeps no change time of
// the inode, its time of writing): what a run that writes nothing leaves.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder, bool times = true)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string value = entry.is_regular_file() ? readBytes(utf8Of(entry.path())) : "(folder)";
        if (times) {
#ifdef _WIN32
            value += std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
#else
            struct stat st {};
            ::lstat(entry.path().c_str(), &st);
            value += std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/"
                     + std::to_string(st.st_ctim.tv_nsec);
#endif
        }
        entries[utf8Of(fs::relative(entry.path(), folder))] = value;
    }
    return entries;
}

// A path of slashes as the system writes it, as the program prints the
// folders it resolved: on Windows with backslashes.
inline std::string nativePath(std::string path)
{
    if (kWindows)
        std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A text as a JSON string holds it, for texts without quotes or control
// characters: a path's backslashes doubled.
inline std::string jsonEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
