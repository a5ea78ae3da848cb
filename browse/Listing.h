#pragma once

// Reading a folder for the work list: which entries are MP3 files, and the
// subfolders the folder dialog offers. Free of any toolkit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// The last four characters, with only "A" to "Z" lowered, are ".mp3". A name
// shorter than four characters is compared whole, so "mp3" is not one.
bool isMp3Name(std::string_view name);

// The names of the folder's entries that isMp3Name accepts, in the order the
// system reports them, exactly as their bytes are. Every kind of entry
// counts: a subfolder named "Album.mp3" is listed like a file. Nothing when
// the folder cannot be read.
std::optional<std::vector<std::string>> readMp3Names(const std::string& folder);

// Names back to back in one array of bytes, each found by where it ends: a
// folder of a million files costs no allocation per name.
class PackedNames {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    // Throws std::length_error beyond four gigabytes of names, which the
    // 32-bit ends cannot reach and no folder does.
    void push_back(std::string_view name);
    // Gives back the room the growth left over.
    void shrinkToFit();

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

// readMp3Names, packed.
std::optional<PackedNames> readPackedMp3Names(const std::string& folder);

// The names of the folder's subfolders (symbolic links to folders included),
// without "." and "..", in the order the system reports them. Nothing when
// the folder cannot be read.
std::optional<std::vector<std::string>> readSubfolderNames(const std::string& folder);

// The text of the box that reports a folder that cannot be listed.
std::string accessErrorText(std::string_view folder);

} // namespace browse
