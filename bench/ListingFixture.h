#pragma once

// The folder of the listing benchmarks: 50,000 MP3 files among 100,000
// entries, named as real collections name them (mixed case, hyphens,
// apostrophes, accents, and other files beside the music). Made once per
// process in a scratch folder, the files empty: a listing reads names only.

#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace bench {

constexpr int kListedMp3Files = 50000;
constexpr int kOtherEntries = 50000;

inline std::string mp3Name(int i)
{
    static const char* const artists[] = {"Elán", "lúč", "Ine Kafe", "it's Rock", "Team", "B-Complex", "čierne diery",
        "Zóna A", "AC-DC revival", "o'Brien"};
    static const char* const extensions[] = {".mp3", ".MP3", ".Mp3"};
    char name[160];
    std::snprintf(name, sizeof name, "%s - Song %05d%s", artists[i % 10], (i * 7919) % 100000, extensions[i % 3]);
    return name;
}

inline std::string otherName(int i)
{
    static const char* const extensions[] = {".jpg", ".txt", ".m3u", ".mp3.bak", ".flac"};
    char name[64];
    std::snprintf(name, sizeof name, "other %05d%s", i, extensions[i % 5]);
    return name;
}

inline const std::string& listingFolder()
{
    static ScratchDir dir;
    static const std::string path = [] {
        const std::string base = dir.path().string();
        for (int i = 0; i < kListedMp3Files; ++i)
            ::close(::open((base + "/" + mp3Name(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        for (int i = 0; i < kOtherEntries; ++i)
            ::close(::open((base + "/" + otherName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        return base;
    }();
    return path;
}

// The reference of every listing: a bare readdir loop keeping the MP3
// names, then a plain byte sort.
inline std::vector<std::string> bareReaddirByteSort(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length >= 4 && ::strcasecmp(entry->d_name + length - 4, ".mp3") == 0)
            names.emplace_back(entry->d_name, length);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bench
