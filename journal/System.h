#pragma once

#include "files/FileAccess.h"
#include "files/Identity.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The system calls of the journal and its undo, one implementation for each
// system (Posix.cpp, Windows.cpp), so the rest of the journal and Undo.cpp
// stay the same everywhere; readWhole and appendTo are alike on every
// system (System.cpp), past the opening. Descriptors are the files layer's
// (files::closeFile, files::readAt, ...), and so are the listing of a
// folder and whether a path is one (files/Folder.h).
namespace journal::system {

// Makes the folder and every missing folder above it, each for the user
// alone (0700), and makes the last one the user's alone if it was not.
bool makeFolders(const std::string& path);
bool isAbsolute(const std::string& path);

// Takes the lock of a journal folder: a descriptor of its lock file, held
// until it is given to unlock. -1 with `busy` set when another holder has
// it, -1 with errno set when it cannot be taken. Never waits.
int lock(const std::string& path, bool& busy);
void unlock(int fd);
// Creates a file that must not exist yet, for reading and writing; a
// descriptor, or -1.
int createNew(const std::string& path);
bool removeFile(const std::string& path);
// Replaces `to` when it exists.
bool renameFile(const std::string& from, const std::string& to);
// A file opened for reading, the name not followed when it is a link; a
// descriptor, or -1. Never waits on a named pipe.
int openToRead(const std::string& path);
// An existing file opened for writing at its end, with its length then; a
// descriptor, or -1. The POSIX build takes a regular file alone, the name
// not followed when it is a link.
int openToAppend(const std::string& path, std::int64_t& length);
// The whole content of a regular file of at most `limit` bytes, the name
// not followed when it is a link; nothing for anything else. Never waits on
// a named pipe.
std::optional<std::string> readWhole(const std::string& path, std::size_t limit);
// Adds the bytes at the end of an existing regular file, cut to `length`
// bytes first unless that is negative.
bool appendTo(const std::string& path, std::string_view bytes, std::int64_t length);
// Sends what was written on its way to the disk, without waiting for it.
void startWriteBack(int fd);
// Waits until what was written to the file, and the file's name in its
// folder, are on the disk.
bool makeDurable(int fd, const std::string& folder);

// The disk's room for the file's first `capacity` bytes taken, so that a
// write through a mapping of them cannot fail for want of space; the file is
// at least that long then. False when the disk cannot give it.
bool reserve(int fd, std::size_t capacity);
// The file's first `capacity` bytes (reserved before) mapped for writing,
// the mapping of `oldCapacity` bytes at `map` (if any) given up: what was
// written through it is in the file, and in the new mapping. Nothing, with
// the old mapping gone, when the file cannot be mapped.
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
    // Which file has the name, a link itself rather than its target.
    std::optional<files::Identity> identity(const std::string& name) const;
    // Sends the folder's changes on their way to the disk.
    void flush() const;

private:
    std::string path_;
    int fd_ = -1;
};

// The local time, as localtime_r gives it.
bool localTime(std::time_t time, std::tm& local);

} // namespace journal::system
