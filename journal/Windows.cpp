// The journal's system calls on Windows, with every name in UTF-16. Built
// instead of Posix.cpp.

#include "journal/Journal.h"
#include "journal/System.h"

#include "files/FileRename.h"
#include "files/Folder.h"
#include "files/Identity.h"
#include "files/Paths.h"
#include "files/WideNames.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

namespace journal {

// %LOCALAPPDATA%\ondrel: the journals belong to this machine, and stay out
// of a roaming profile.
std::string defaultStateFolder()
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local)
        return {};
    return files::pathInFolder(files::utf8Name(local), "ondrel");
}

std::string_view noStateFolder() { return "LOCALAPPDATA is not set"; }

namespace system {

// Every folder on the way is tried, the drive ("C:") and the server's share
// ("\\server\share") included, which cannot be made and need not be: only
// the last one must be there in the end.
bool makeFolders(const std::string& path)
{
    const std::string_view delimiters = files::pathDelimiters();
    for (std::size_t at = path.find_first_of(delimiters, 1); at != std::string::npos;
         at = path.find_first_of(delimiters, at + 1))
        CreateDirectoryW(files::wideName(path.substr(0, at)).c_str(), nullptr);
    return CreateDirectoryW(files::wideName(path).c_str(), nullptr) || files::isFolder(path);
}

// A drive's root ("C:\") or a server's share ("\\server\share").
bool isAbsolute(const std::string& path)
{
    const auto delimiter = [](char c) { return c == '\\' || c == '/'; };
    return (path.size() >= 3 && path[1] == ':' && delimiter(path[2]))
           || (path.size() >= 2 && delimiter(path[0]) && delimiter(path[1]));
}

// The lock file opened for this holder alone: a second opening, by this
// process or another, is refused while it is open, and the system closes
// it however the process ends.
int lock(const std::string& path, bool& busy)
{
    busy = false;
    int fd = -1;
    const errno_t error = _wsopen_s(&fd, files::wideName(path + "\\lock").c_str(),
                                    _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (error == 0)
        return fd;
    // A sharing violation comes as EACCES, as a lock file the user may not open.
    busy = error == EACCES;
    errno = error;
    return -1;
}

void unlock(int fd) { _close(fd); }

int createNew(const std::string& path)
{
    return _wopen(files::wideName(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

bool removeFile(const std::string& path) { return DeleteFileW(files::wideName(path).c_str()) != 0; }

bool renameFile(const std::string& from, const std::string& to)
{
    return MoveFileExW(files::wideName(from).c_str(), files::wideName(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// A reparse point (a link) is not opened: it is not a regular file to the
// reader's check that follows.
int openToRead(const std::string& path)
{
    const std::wstring wide = files::wideName(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return -1;
    return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int openToAppend(const std::string& path, std::int64_t& length)
{
    const int fd = _wopen(files::wideName(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return -1;
    length = _lseeki64(fd, 0, SEEK_END);
    if (length >= 0)
        return fd;
    _close(fd);
    return -1;
}

// The file's data and its size; its name in the folder is NTFS's own
// journal's to keep.
bool makeDurable(int fd, const std::string&)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
}

// Making a file longer gives it its clusters on NTFS: the disk is asked
// here, not at the write through the view.
bool reserve(int fd, std::size_t capacity)
{
    return _chsize_s(fd, static_cast<long long>(capacity)) == 0;
}

// Windows has no write-back that does not wait; what was written is the
// system's either way, so a killed process loses nothing.
void startWriteBack(int) {}

// A view of a mapping cannot grow: the old one goes and a larger one takes
// its place. The file is one, so what was written through the old view is
// in the new. A mapping larger than the file grows the file.
char* growMapping(int fd, char* map, std::size_t oldCapacity, std::size_t capacity)
{
    if (map)
        unmap(map, oldCapacity);
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    const auto size = static_cast<unsigned long long>(capacity);
    const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                              static_cast<DWORD>(size & 0xFFFFFFFFu), nullptr);
    if (!mapping)
        return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, capacity);
    // The view keeps the mapping alive.
    CloseHandle(mapping);
    return static_cast<char*>(view);
}

void unmap(char* map, std::size_t) { UnmapViewOfFile(map); }

Folder::Folder(const std::string& path)
    : path_(path)
{
}

Folder::~Folder() = default;

bool Folder::isOpen() const { return files::isFolder(path_.empty() ? "." : path_); }

int Folder::open(const std::string& name, files::Access access) const
{
    return files::openForTag(files::pathInFolder(path_, name), access);
}

bool Folder::has(const std::string& name) const
{
    return files::nameExists(files::pathInFolder(path_, name));
}

std::optional<files::Identity> Folder::identity(const std::string& name) const
{
    return files::identityAt(files::pathInFolder(path_, name));
}

// Windows flushes a file at a time, not a folder; the changes are the
// system's already, as on Linux before the flush.
void Folder::flush() const {}

bool localTime(std::time_t time, std::tm& local) { return localtime_s(&local, &time) == 0; }

} // namespace system

} // namespace journal
