#pragma once

#include <functional>
#include <string>
#include <string_view>

// Folders by path, of any depth: the listing, the folder dialog and the tag
// access share these. Windows has no descriptors for folders: there only
// enterFolder and workingFolder exist, and the layers above open by path.
namespace files {

// Opens a folder for reading and returns its descriptor, or -1 with errno
// set. Paths longer than the system's path limit are opened folder by
// folder, so a listing never depends on how deep the folder lies. An empty
// path means the working directory.
int openFolder(const std::string& path);

// Opens a file as open(2) does, with its flags and mode; -1 with errno set.
// A path the system refuses as too long is opened by name inside its folder,
// which openFolder opens, so only such paths cost more than the one call.
int openFile(const std::string& path, int flags, int mode = 0);

// A file's folder held open and the file's name inside it, for the *at
// system calls on paths too long to be passed whole. A path without a
// delimiter is a name in the working directory (AT_FDCWD).
class FileInFolder {
public:
    // With `sameFolder` holding the same folder open already, its
    // descriptor is shared rather than the folder opened again.
    explicit FileInFolder(const std::string& path, const FileInFolder* sameFolder = nullptr);
    FileInFolder(const FileInFolder&) = delete;
    FileInFolder& operator=(const FileInFolder&) = delete;
    ~FileInFolder();

    // False, with errno set, when the folder could not be opened.
    bool isOpen() const { return fd_ != -1; }
    int folder() const { return fd_; }
    const char* name() const { return name_.c_str(); }

private:
    std::string folderPath_;
    std::string name_;
    int fd_ = -1;
    bool owned_ = false;
};

// Whether forEachEntry tells each entry whether it is a folder, which may
// cost a system call an entry, or not (and then says false of every one).
enum class FolderCheck { Skip, Ask };

// Calls `take` with each name of the folder (UTF-8 on Windows, the bytes
// the system gives elsewhere) but "." and "..", in the order the system
// gives them, and whether it is a folder (a link to one included), as
// `check` asks. False, with errno set, when the folder cannot be read; a
// folder without a single entry is no fault. Both systems have it.
bool forEachEntry(const std::string& folder, FolderCheck check,
                  const std::function<void(std::string_view name, bool isFolder)>& take);

// Whether the path names a folder, or a link to one. A path the system
// refuses as too long is asked about by name inside its folder.
bool isFolder(const std::string& path);

// Makes the folder the working directory; false with errno set when it
// cannot be entered. Long paths are entered as openFolder opens them.
bool enterFolder(const std::string& path);

// The working directory as the system reports it (of any length), or an
// empty text when it cannot be told.
std::string workingFolder();

} // namespace files
