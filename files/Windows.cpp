// Everything of the files layer that differs on Windows, in one place: the
// names in UTF-16 and the folder search, the tag file access over the C
// runtime, the rename that never replaces, the working folder and the path
// delimiters. Built instead of Posix.cpp.

#include "files/FileAccess.h"
#include "files/FileRename.h"
#include "files/InFlight.h"
#include "files/Identity.h"
#include "files/Stamp.h"
#include "files/Folder.h"
#include "files/Paths.h"
#include "files/Utf8.h"
#include "files/WideNames.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

namespace files {

std::wstring wideName(std::string_view utf8)
{
    std::wstring wide;
    wide.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        // A surrogate's own three bytes count as one; a byte that begins no
        // sequence becomes U+FFFD.
        const char32_t c = utf8::next(utf8, at, utf8::Surrogates::Allow).value_or(0xFFFD);
        if (c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    return wide;
}

std::string utf8Name(std::wstring_view wide)
{
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00);
        utf8::append(utf8, c);
    }
    return utf8;
}

void FindCloser::operator()(void* search) const { FindClose(search); }

int errnoOf(unsigned long windowsError)
{
    switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    default: return EIO;
    }
}

namespace {

// What the open finds behind the path: anything but a regular file is
// refused with the reason.
int checkRegular(bool isRegular, bool isFolder)
{
    if (isRegular)
        return 0;
    return isFolder ? EISDIR : EINVAL;
}

} // namespace

namespace {

// The runtime refuses to open a folder as "access denied"; the reason the
// user is told is that it is a folder, as on Linux.
int openWide(const std::string& path, int flags)
{
    const std::wstring wide = wideName(path);
    const int fd = _wopen(wide.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EACCES) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
    }
    return fd;
}

} // namespace

// The C runtime has no positioned calls; a seek before each access does
// their work. No other thread shares the descriptor.
int openForTag(const std::string& path, Access mode)
{
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case Access::Read: flags |= _O_RDONLY; break;
    case Access::Append: flags |= _O_RDWR | _O_CREAT; break;
    case Access::Update: flags |= _O_RDWR; break;
    }
    return openWide(path, flags);
}

int openToCut(const std::string& path) { return openWide(path, _O_RDWR | _O_BINARY | _O_NOINHERIT); }

// 0 with the length, or the reason the file is refused.
int regularLength(int fd, std::int64_t& length)
{
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0)
        return errno;
    length = info.st_size;
    return checkRegular((info.st_mode & _S_IFMT) == _S_IFREG, (info.st_mode & _S_IFMT) == _S_IFDIR);
}

int regularLength(int fd, std::int64_t& length, std::optional<Identity>& identity)
{
    identity.reset();
    return regularLength(fd, length);
}

long long readAt(int fd, void* bytes, std::size_t count, std::int64_t offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return _read(fd, bytes, static_cast<unsigned>(count));
}

long long writeAt(int fd, const void* bytes, std::size_t count, std::int64_t offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return _write(fd, bytes, static_cast<unsigned>(count));
}

// The runtime has no atomic append on a descriptor opened for update; the
// seek to the end comes right before the write.
long long appendOnce(int fd, const void* bytes, std::size_t count)
{
    if (_lseeki64(fd, 0, SEEK_END) < 0)
        return -1;
    return _write(fd, bytes, static_cast<unsigned>(count));
}

std::int64_t positionNow(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }

bool cutFile(int fd, std::int64_t length) { return _chsize_s(fd, length) == 0; }

int closeFile(int fd) { return _close(fd); }

RenameResult renameNoReplace(const std::string& from, const std::string& to)
{
    if (from == to)
        return RenameResult::Renamed;
    const std::wstring source = wideName(from);
    const std::wstring target = wideName(to);
    // A second hard link of the file under the new name is another file in
    // the way; wine would "rename" onto it and leave both names. Only a
    // change of letter case renames the file to itself.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES && foldedName(from) != foldedName(to))
        return RenameResult::Exists;
    // Without MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return RenameResult::Renamed;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return RenameResult::Exists;
    errno = errnoOf(error);
    return RenameResult::Failed;
}

bool nameExists(const std::string& path)
{
    return GetFileAttributesW(wideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wideName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool enterFolder(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (SetCurrentDirectoryW(wideName(path).c_str()))
        return true;
    errno = errnoOf(GetLastError());
    return false;
}

std::string workingFolder()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD length = size ? GetCurrentDirectoryW(size, folder.data()) : 0;
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return utf8Name(folder);
}

bool forEachName(const std::string& folder, const std::function<void(std::wstring_view, bool)>& take)
{
    const std::wstring pattern = folder.empty() ? std::wstring(L"*") : wideName(pathInFolder(folder, "*"));
    WIN32_FIND_DATAW entry;
    // The basic information alone: the short 8.3 names are not wanted.
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder without a single entry; a drive's root has no "." to find.
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        errno = errnoOf(error);
        return false;
    }
    const FindHandle search(find);
    do {
        const std::wstring_view name(entry.cFileName);
        if (name != L"." && name != L"..")
            take(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        errno = errnoOf(error);
        return false;
    }
    return true;
}

char pathDelimiter() { return '\\'; }
std::string_view pathDelimiters() { return "\\/"; }

bool fitsNameLimit(std::string_view name) { return wideName(name).size() <= 255; }

std::string systemNameRefusal(std::string_view name) { return windowsNameRefusal(name); }

// The system's upper case of each UTF-16 unit, as CompareStringOrdinal
// ignores case and as NTFS keeps its table: a character past U+FFFF, whose
// units are surrogates, and a lone surrogate stay as they are.
std::string foldedName(std::string_view utf8Name)
{
    std::string folded;
    folded.reserve(utf8Name.size());
    // The characters of the table between two that are not, mapped in one call.
    std::wstring units;
    const auto mapUnits = [&] {
        if (units.empty())
            return;
        const int length = static_cast<int>(units.size());
        std::wstring upper(units.size(), L'\0');
        if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units.c_str(), length, upper.data(), length, nullptr,
                          nullptr, 0)
            == length)
            units = std::move(upper);
        for (const wchar_t unit : units)
            utf8::append(folded, static_cast<char16_t>(unit));
        units.clear();
    };
    for (std::size_t at = 0; at < utf8Name.size();) {
        const std::size_t from = at;
        const char32_t c = utf8::nextOrByte(utf8Name, at);
        if (c < 0xD800 || (c >= 0xE000 && c < 0x10000)) {
            units += static_cast<wchar_t>(c);
            continue;
        }
        mapUnits();
        folded.append(utf8Name.substr(from, at - from));
    }
    mapUnits();
    return folded;
}

// The volume's serial number and the file's index on it, which NTFS keeps
// for the life of the file.
std::optional<Identity> identityOf(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info {};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<Identity> identityAt(const std::string& path)
{
    // FILE_FLAG_OPEN_REPARSE_POINT: the link itself, as lstat; no access
    // asked, so a file open elsewhere is still told.
    const HANDLE handle = CreateFileW(wideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<Stamp> stampAt(const std::string& path)
{
    // No access asked, so a file open elsewhere is still told; a link is
    // followed, as an opening for reading follows it.
    const HANDLE handle = CreateFileW(wideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO times {};
    const bool known = GetFileInformationByHandle(handle, &info) != 0
                       && GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    // Intervals of 100 ns since 1601, made nanoseconds since 1970.
    const auto nanoseconds = [](const LARGE_INTEGER& at) {
        return (static_cast<std::int64_t>(at.QuadPart) - 116'444'736'000'000'000) * 100;
    };
    return Stamp{Identity{info.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow},
                 static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
                 nanoseconds(times.LastWriteTime), nanoseconds(times.ChangeTime)};
}

bool forEachEntry(const std::string& folder, FolderCheck check,
                  const std::function<void(std::string_view name, bool isFolder)>& take)
{
    // The search tells folders at no cost; unasked, they are not told, as
    // on Linux, so that no caller comes to rely on it on one system alone.
    const bool asked = check == FolderCheck::Ask;
    return forEachName(folder,
                       [&](std::wstring_view wide, bool isFolder) { take(utf8Name(wide), asked && isFolder); });
}

// The C runtime hands out up to 8,192 descriptors, far past the widest
// window; nothing like a shell's low limit holds.
int descriptorsLeft() { return 8192; }

} // namespace files
