/*
 * Filters a folder's entries by name or by kind and returns the names that pass. For MP3 files,
 * one walk packs the names isMp3Name accepts into a PackedNames, which readMp3Names then unpacks
 * into separate strings. A failed walk becomes nullopt, so an empty list means a folder that was
 * read and held no match.
 */
#include "browse/Listing.h"

#include "files/Folder.h"

#include <limits>
#include <stdexcept>

namespace browse {

namespace {

constexpr std::string_view kMp3Extension = ".mp3";

} // namespace

bool isMp3Name(std::string_view name)
{
    // For a shorter name the subtraction below would wrap around and substr would throw.
    if (name.size() < kMp3Extension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kMp3Extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kMp3Extension[i])
            return false;
    }
    return true;
}

void PackedNames::push_back(std::string_view name)
{
    // Subtracting keeps the test itself from overflowing, and testing before the append leaves
    // both members unchanged on a throw.
    if (name.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size())
        throw std::length_error("too many file names to list");
    bytes_ += name;
    // Each end is also the next name's start: "a.mp3" then "bc.mp3" give 5 and 11, so the second
    // name is bytes 5 to 10.
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void PackedNames::shrinkToFit()
{
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::optional<PackedNames> readPackedMp3Names(const std::string& folder)
{
    PackedNames names;
    const bool read = files::forEachEntry(folder, files::FolderCheck::Skip, [&](std::string_view name, bool) {
        if (isMp3Name(name))
            names.push_back(name);
    });
    if (!read)
        return std::nullopt;
    names.shrinkToFit();
    return names;
}

std::optional<std::vector<std::string>> readSubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    const bool read = files::forEachEntry(folder, files::FolderCheck::Ask, [&](std::string_view name, bool isFolder) {
        if (isFolder)
            names.emplace_back(name);
    });
    if (!read)
        return std::nullopt;
    return names;
}

std::optional<std::vector<std::string>> readMp3Names(const std::string& folder)
{
    const std::optional<PackedNames> packed = readPackedMp3Names(folder);
    if (!packed)
        return std::nullopt;
    std::vector<std::string> names;
    names.reserve(packed->size());
    for (std::size_t i = 0; i < packed->size(); ++i)
        names.emplace_back((*packed)[i]);
    return names;
}

std::string accessErrorText(std::string_view folder)
{
    std::string text = "Could not access the directory\n";
    text += folder;
    text += "\nPlease try again";
    return text;
}

} // namespace browse
