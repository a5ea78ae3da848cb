#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/Identity.h"

// The system calls a tag file is read and written with, one implementation
// for each system: the code of other systems stays in one file of its own
// (Windows.cpp), and the callers know none of them.
namespace files {

enum class Access {
    Read,   // the file must exist
    Append, // created when missing; every write lands at the true end
    Update, // the file must exist
};

// A descriptor, or -1 with errno set. Never waits for the other end of a
// named pipe.
int openForTag(const std::string& path, Access access);
// For cutting back what an opening appended, after its own descriptor failed.
int openToCut(const std::string& path);
// 0 with the file's length, or why the file is refused: anything but a
// regular file (EISDIR for a folder, EINVAL for the rest).
int regularLength(int fd, std::int64_t& length);
// The same, with the file's identity where the same call tells it (POSIX);
// elsewhere `identity` is left empty, to be asked for apart. On a share a
// second stat after a read is a round trip of its own.
int regularLength(int fd, std::int64_t& length, std::optional<Identity>& identity);
// Positioned reads and writes; the count done, or -1 with errno set.
long long readAt(int fd, void* bytes, std::size_t count, std::int64_t offset);
long long writeAt(int fd, const void* bytes, std::size_t count, std::int64_t offset);
// Writes at the end the file has at this moment, as one step no other
// appending writer comes between, and leaves the position after it.
long long appendOnce(int fd, const void* bytes, std::size_t count);
// The same, retried when a signal cuts the call short. readAll and
// writeAll do all of `count` from `offset`, appendAll all of it at the end
// (`put` counting the bytes that went in, also when a later part failed):
// 0, or the reason of the failure (EIO when the file ended before, ENOSPC
// when the system took nothing).
long long readOnce(int fd, void* bytes, std::size_t count, std::int64_t offset);
int readAll(int fd, unsigned char* bytes, std::size_t count, std::int64_t offset);
int writeAll(int fd, const unsigned char* bytes, std::size_t count, std::int64_t offset);
int appendAll(int fd, const unsigned char* bytes, std::size_t count, std::size_t& put);
std::int64_t positionNow(int fd);
bool cutFile(int fd, std::int64_t length);
int closeFile(int fd);

// The delimiter that joins a folder and a name, and every character that
// ends a folder's part of a path.
char pathDelimiter();
std::string_view pathDelimiters();

} // namespace files
