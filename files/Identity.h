#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What tells one file from another while both exist: the device it lies on
// and its number there (inode; on Windows the volume's serial number and
// the file index). A rename keeps it, a copy or a new file with the old
// name does not. Numbers of another device, or of a file system mounted
// again, say nothing about a file.
namespace files {

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const Identity&) const = default;
};

// Of an open file; nothing when the system cannot tell.
std::optional<Identity> identityOf(int fd);
// Of the name itself, a link not followed.
std::optional<Identity> identityAt(const std::string& path);

} // namespace files
