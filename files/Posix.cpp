// Everything of the files layer on Linux and other POSIX systems: the tag
// file access, the rename that never replaces and the folders held open by
// descriptor. Windows.cpp has them on Windows.

#include "files/FileAccess.h"
#include "files/FileRename.h"
#include "files/InFlight.h"
#include "files/Identity.h"
#include "files/Stamp.h"
#include "files/Folder.h"
#include "files/Paths.h"
#include "files/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#include <wctype.h>

namespace files {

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

// O_NONBLOCK: opening a named pipe must not wait for a writer, and reading
// a folder "succeeds" on Linux; both are refused once the descriptor is
// checked. On a regular file the flag changes nothing, so it stays set.
int openForTag(const std::string& path, Access mode)
{
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
    case Access::Read: flags |= O_RDONLY; break;
    case Access::Append: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case Access::Update: flags |= O_RDWR; break;
    }
    return openFile(path, flags, 0666);
}

int openToCut(const std::string& path) { return openFile(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }

int regularLength(int fd, std::int64_t& length)
{
    std::optional<Identity> identity;
    return regularLength(fd, length, identity);
}

int regularLength(int fd, std::int64_t& length, std::optional<Identity>& identity)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    length = static_cast<std::int64_t>(info.st_size);
    identity = Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return checkRegular(S_ISREG(info.st_mode), S_ISDIR(info.st_mode));
}

long long readAt(int fd, void* bytes, std::size_t count, std::int64_t offset)
{
    return ::pread(fd, bytes, count, static_cast<off_t>(offset));
}

long long writeAt(int fd, const void* bytes, std::size_t count, std::int64_t offset)
{
    return ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
}

// Writes at the end the file has at this moment, as one step that no other
// appending writer can come between, and moves the descriptor's position
// to the end of what it wrote. RWF_APPEND does so for this write alone,
// leaving the descriptor's positioned writes into the record as they are.
long long appendOnce(int fd, const void* bytes, std::size_t count)
{
#ifdef RWF_APPEND
    iovec part{const_cast<void*>(bytes), count};
    const ssize_t appended = ::pwritev2(fd, &part, 1, -1, RWF_APPEND);
    if (appended >= 0 || (errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS && errno != EINVAL))
        return appended;
#endif
    // Kernels before 4.16 know no RWF_APPEND: the descriptor appends for
    // this one write.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
        return -1;
    const ssize_t put = ::write(fd, bytes, count);
    const int error = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = error;
    return put;
}

std::int64_t positionNow(int fd) { return static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)); }

bool cutFile(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

int closeFile(int fd) { return ::close(fd); }

char pathDelimiter() { return '/'; }
std::string_view pathDelimiters() { return "/"; }

bool fitsNameLimit(std::string_view name) { return name.size() <= NAME_MAX; }

// Every byte but "/" and NUL may stand in a name here.
std::string systemNameRefusal(std::string_view) { return {}; }

std::string foldedName(std::string_view utf8Name)
{
    // Made once: the table never changes, and a rename run folds names at
    // every claim. A system without the locale folds ASCII letters alone.
    static const locale_t table = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    std::string folded;
    folded.reserve(utf8Name.size());
    for (std::size_t at = 0; at < utf8Name.size();) {
        const std::size_t from = at;
        const char32_t c = utf8::nextOrByte(utf8Name, at);
        if (c >= utf8::kStrayByte) {
            folded += utf8Name[from];
            continue;
        }
        if (table)
            utf8::append(folded, static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), table)));
        else
            utf8::append(folded, c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folded;
}

namespace {

// A name as the *at system calls take it: the full path in the working
// directory's terms, or a name inside a folder held open.
struct Place {
    int folder = AT_FDCWD;
    const char* name = nullptr;
};

int renameat2NoReplace(Place from, Place to)
{
#ifdef SYS_renameat2
    return static_cast<int>(syscall(SYS_renameat2, from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// "Exists" may mean the file itself: the same name, or on a case-blind file
// system the same name in other letter case. Only then is it looked at, so
// an ordinary rename costs one system call.
RenameResult whenTargetExists(const std::string& fromPath, const std::string& toPath, Place from, Place to)
{
    struct stat source {};
    struct stat target {};
    if (::fstatat(from.folder, from.name, &source, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstatat(to.folder, to.name, &target, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(source, target))
        return RenameResult::Exists;
    if (fromPath == toPath)
        return RenameResult::Renamed;
    // With one link the new name can only be the file's own entry spelt
    // another way. With more it may be a second hard link, and a rename
    // between two links of one file does nothing while it reports success:
    // both names would stay. That is another file in the way, unless only
    // letter case changes.
    if (source.st_nlink > 1 && foldedName(fromPath) != foldedName(toPath))
        return RenameResult::Exists;
    // The "existing" file is this one, so a plain rename replaces nothing.
    return ::renameat(from.folder, from.name, to.folder, to.name) == 0 ? RenameResult::Renamed : RenameResult::Failed;
}

// For file systems that know neither the flag nor hard links (FAT on a
// stick): reserve the name with an exclusive create, then move the file
// over our own empty placeholder.
RenameResult reserveThenRename(const std::string& fromPath, const std::string& toPath, Place from, Place to)
{
    const int fd = ::openat(to.folder, to.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? whenTargetExists(fromPath, toPath, from, to) : RenameResult::Failed;
    ::close(fd);
    if (::renameat(from.folder, from.name, to.folder, to.name) == 0)
        return RenameResult::Renamed;
    const int error = errno;
    ::unlinkat(to.folder, to.name, 0);
    errno = error;
    return RenameResult::Failed;
}

RenameResult renameAt(const std::string& fromPath, const std::string& toPath, Place from, Place to)
{
    if (renameat2NoReplace(from, to) == 0)
        return RenameResult::Renamed;
    if (errno == EEXIST)
        return whenTargetExists(fromPath, toPath, from, to);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return RenameResult::Failed;

    if (::linkat(from.folder, from.name, to.folder, to.name, 0) == 0) {
        if (::unlinkat(from.folder, from.name, 0) == 0)
            return RenameResult::Renamed;
        ::unlinkat(to.folder, to.name, 0);
        return RenameResult::Failed;
    }
    if (errno == EEXIST)
        return whenTargetExists(fromPath, toPath, from, to);
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)
        return reserveThenRename(fromPath, toPath, from, to);
    return RenameResult::Failed;
}

} // namespace

RenameResult renameNoReplace(const std::string& from, const std::string& to)
{
    const Place fromPlace{AT_FDCWD, from.c_str()};
    const Place toPlace{AT_FDCWD, to.c_str()};
    if (renameat2NoReplace(fromPlace, toPlace) == 0)
        return RenameResult::Renamed;
    if (errno != ENAMETOOLONG)
        return renameAt(from, to, fromPlace, toPlace);
    // Deeper than the system's path limit: the same by name inside the folder.
    const FileInFolder source(from);
    const FileInFolder target(to, &source);
    if (!source.isOpen() || !target.isOpen())
        return RenameResult::Failed;
    return renameAt(from, to, {source.folder(), source.name()}, {target.folder(), target.name()});
}

bool nameExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Walks a path one folder at a time with openat, for paths the system
// refuses whole (ENAMETOOLONG). Each single name is within NAME_MAX.
int openFolderStepwise(const std::string& path)
{
    int fd = open(path.starts_with('/') ? "/" : ".", kFolderFlags);
    std::size_t pos = 0;
    while (fd >= 0 && pos < path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        if (end > pos) {
            const std::string part = path.substr(pos, end - pos);
            const int next = openat(fd, part.c_str(), kFolderFlags);
            const int saved = errno;
            close(fd);
            errno = saved;
            fd = next;
        }
        pos = end + 1;
    }
    return fd;
}

} // namespace

int openFolder(const std::string& path)
{
    const std::string& target = path.empty() ? std::string(".") : path;
    const int fd = open(target.c_str(), kFolderFlags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    return openFolderStepwise(target);
}

int openFile(const std::string& path, int flags, int mode)
{
    const int fd = open(path.c_str(), flags, mode);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    const FileInFolder place(path);
    return place.isOpen() ? openat(place.folder(), place.name(), flags, mode) : -1;
}

namespace {

// The folder part of a path and the name after its last delimiter; the
// folder of "/a.mp3" is the root, a bare name has none.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

FileInFolder::FileInFolder(const std::string& path, const FileInFolder* sameFolder)
{
    std::tie(folderPath_, name_) = splitPath(path);
    if (folderPath_.empty()) {
        fd_ = AT_FDCWD;
    } else if (sameFolder && sameFolder->isOpen() && sameFolder->folderPath_ == folderPath_) {
        fd_ = sameFolder->fd_;
    } else {
        fd_ = openFolder(folderPath_);
        owned_ = fd_ >= 0;
    }
}

FileInFolder::~FileInFolder()
{
    if (owned_) {
        const int saved = errno;
        close(fd_);
        errno = saved;
    }
}

bool enterFolder(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (chdir(path.c_str()) == 0)
        return true;
    if (errno != ENAMETOOLONG)
        return false;
    const int fd = openFolderStepwise(path);
    if (fd < 0)
        return false;
    const bool entered = fchdir(fd) == 0;
    const int saved = errno;
    close(fd);
    errno = saved;
    return entered;
}

std::string workingFolder()
{
    // glibc sizes the buffer itself and also reports paths beyond PATH_MAX.
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string();
}

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle openListing(const std::string& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return DirHandle(dir);
}

// The entry's type from the listing where the file system gives it, so
// that only links and file systems that do not tell cost a stat.
bool isFolderEntry(DIR* dir, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool forEachEntry(const std::string& folder, FolderCheck check,
                  const std::function<void(std::string_view name, bool isFolder)>& take)
{
    DirHandle dir = openListing(folder);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        take(name, check == FolderCheck::Ask && isFolderEntry(dir.get(), entry));
    }
    return true;
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENAMETOOLONG)
        return false;
    const FileInFolder file(path);
    return file.isOpen() && ::fstatat(file.folder(), file.name(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

namespace {

Identity identityFrom(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<Identity> identityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identityFrom(info);
}

std::optional<Identity> identityAt(const std::string& path)
{
    struct stat info {};
    if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return identityFrom(info);
    if (errno != ENAMETOOLONG)
        return std::nullopt;
    // A path too long to be passed whole is looked up inside its folder;
    // only then, as opening the folder costs round trips on a share.
    const FileInFolder place(path);
    if (!place.isOpen() || ::fstatat(place.folder(), place.name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return identityFrom(info);
}

std::optional<Stamp> stampAt(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A path too long to be passed whole is looked up inside its folder.
        if (errno != ENAMETOOLONG)
            return std::nullopt;
        const FileInFolder place(path);
        if (!place.isOpen() || ::fstatat(place.folder(), place.name(), &info, 0) != 0)
            return std::nullopt;
    }
    const auto nanoseconds = [](const struct timespec& at) {
        return static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(at.tv_nsec);
    };
    return Stamp{identityFrom(info), static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                 nanoseconds(info.st_ctim)};
}

int descriptorsLeft()
{
    constexpr int kPlenty = 1 << 20;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= rlim_t(kPlenty))
        return kPlenty;
    const int highest = static_cast<int>(limit.rlim_cur);
    int open = 0;
    // Linux names the open descriptors in one folder; elsewhere each number
    // below the limit is asked about.
    if (DIR* listed = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(listed))
            open += entry->d_name[0] != '.';
        ::closedir(listed);
        --open; // the listing's own
    } else {
        for (int fd = 0; fd < highest; ++fd)
            open += ::fcntl(fd, F_GETFD) != -1;
    }
    return std::max(highest - open, 0);
}

} // namespace files
