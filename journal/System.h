#pragma once

#include "files/FileAccess.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The system calls of the journal and its undo, one implementation for each
// system (Posix.cpp, Windows.cpp), so Journal.cpp and Undo.cpp stay the
// same everywhere. Descriptors are the files layer's (files::closeFile,
// files::readAt, ...).
namespace journal::system {

// Makes the folder and every missing folder above it.
bool makeFolders(const std::string& path);
// The names in a folder, in no order; none when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);
// Creates a file that must not exist yet, for reading and writing; a
// descriptor, or -1.
int createNew(const std::string& path);
bool removeFile(const std::string& path);
// Replaces `to` when it exists.
bool renameFile(const std::string& from, const std::string& to);
// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readWhole(const std::string& path);
bool writeAll(int fd, std::string_view bytes);
// Sends what was written on its way to the disk, without waiting for it.
void startWriteBack(int fd);

// The file grown to `capacity` bytes and mapped for writing, the mapping of
// `oldCapacity` bytes at `map` (if any) given up: what was written through
// it is in the file, and in the new mapping. Nothing, with the old mapping
// gone, when the file cannot grow or be mapped.
char* growMapping(int fd, char* map, std::size_t oldCapacity, std::size_t capacity);
void unmap(char* map, std::size_t capacity);

// A folder of music files, held open while an undo works in it.
class Folder {
public:
    explicit Folder(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const;
    // A file of the folder by name; a descriptor, or -1 with errno set
    // (ENOENT when it is not there). Never waits on a named pipe.
    int open(const std::string& name, files::Access access) const;
    // Whether the name is taken, by a link itself rather than its target.
    bool has(const std::string& name) const;
    // Sends the folder's changes on their way to the disk.
    void flush() const;

private:
    std::string path_;
    int fd_ = -1;
};

// The local time, as localtime_r gives it.
bool localTime(std::time_t time, std::tm& local);

} // namespace journal::system
