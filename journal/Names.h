#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The files of a journal folder: each journal is named by its number, and
// by where its changes stand (see mark()). Names of any other kind are not
// journals and are passed over.
namespace journal::names {

constexpr std::string_view kDone = ".journal";
constexpr std::string_view kPartial = ".partial";
constexpr std::string_view kUndone = ".undone";
// Journal numbers of more digits are not ours: the next number must still
// fit in 64 bits.
constexpr std::size_t kNumberDigits = 19;

enum class Suffix { Done, Partial, Undone };

struct Named {
    std::uint64_t number;
    std::string name;
    Suffix suffix;
};

// The journal files of one journal folder, by number.
std::vector<Named> journalFiles(const std::string& dir);

// The name of a journal without its ending, its number of ten digits or more.
std::string numberName(std::uint64_t number);

// The ending of a journal's path, or nothing.
std::string_view suffixOf(const std::string& path);

} // namespace journal::names
