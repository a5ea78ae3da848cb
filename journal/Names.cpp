/*
 * Finds and names the journals of a music folder. journalFolder() hashes the folder's path into a
 * directory name under the state folder, and list() has journalFiles() pick out the entries there
 * that are a number and a known ending, then returns their paths in number order. Higher numbers
 * count as newer.
 */
#include "journal/Names.h"

#include "journal/Journal.h"

#include "files/Folder.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace journal {

namespace names {

namespace {

// A journal's number: digits alone, few enough to leave room for the next.
std::optional<std::uint64_t> journalNumber(std::string_view digits)
{
    // Nineteen digits reach at most 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > kNumberDigits)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

} // namespace

std::vector<Named> journalFiles(const std::string& dir)
{
    std::vector<Named> found;
    // A folder that cannot be read holds no journal to take.
    files::forEachEntry(dir, files::FolderCheck::Skip, [&](std::string_view name, bool) {
        for (const auto& [ending, suffix] : {std::pair{kDone, Suffix::Done}, std::pair{kPartial, Suffix::Partial},
                                             std::pair{kUndone, Suffix::Undone}}) {
            if (!name.ends_with(ending))
                continue;
            // "0000000012.partial" gives 12 and Partial; a file such as "lock" matches no ending.
            if (const auto number = journalNumber(name.substr(0, name.size() - ending.size())))
                found.push_back({*number, std::string(name), suffix});
        }
    });
    // Sorted as numbers, since as text "10000000000" would come before "9999999999".
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) { return a.number < b.number; });
    return found;
}

std::string numberName(std::uint64_t number)
{
    char name[32];
    // 42 becomes "0000000042"; a longer number keeps all its digits.
    std::snprintf(name, sizeof name, "%010llu", static_cast<unsigned long long>(number));
    return name;
}

std::string_view suffixOf(const std::string& path)
{
    for (const std::string_view ending : {kDone, kPartial, kUndone}) {
        if (std::string_view(path).ends_with(ending))
            return ending;
    }
    // The views returned point at the constants, not into `path`, so they outlive it.
    return {};
}

} // namespace names

namespace {

// 64-bit FNV-1a over the path's bytes. Another hash, or another spelling of the path, leads to
// another directory, where the journals kept so far are not found.
std::uint64_t folderKey(std::string_view folder)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : folder) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string journalFolder(const std::string& state, const std::string& folder)
{
    // Sixteen hex digits and the closing null.
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(folderKey(folder)));
    return state + "/" + key;
}

std::vector<std::string> list(const std::string& state, const std::string& folder)
{
    const std::string dir = journalFolder(state, folder);
    std::vector<std::string> paths;
    for (const names::Named& file : names::journalFiles(dir))
        paths.push_back(dir + "/" + file.name);
    return paths;
}

} // namespace journal
