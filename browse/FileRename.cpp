#include "browse/FileRename.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace browse {

#ifdef _WIN32

RenameResult renameNoReplace(const std::string& from, const std::string& to)
{
    if (from == to)
        return RenameResult::Renamed;
    // MoveFile never replaces an existing file.
    if (MoveFileA(from.c_str(), to.c_str()))
        return RenameResult::Renamed;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::Exists
                                                                         : RenameResult::Failed;
}

#else

namespace {

int renameat2NoReplace(const char* from, const char* to)
{
#ifdef SYS_renameat2
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

RenameResult fromErrno() { return errno == EEXIST ? RenameResult::Exists : RenameResult::Failed; }

// For file systems that know neither the flag nor hard links (FAT on a
// stick): reserve the name with an exclusive create, then move the file
// over our own empty placeholder.
RenameResult reserveThenRename(const char* from, const char* to)
{
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return fromErrno();
    ::close(fd);
    if (std::rename(from, to) == 0)
        return RenameResult::Renamed;
    const int error = errno;
    ::unlink(to);
    errno = error;
    return RenameResult::Failed;
}

} // namespace

RenameResult renameNoReplace(const std::string& from, const std::string& to)
{
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        return RenameResult::Failed;
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0 && sameFile(source, target)) {
        if (from == to)
            return RenameResult::Renamed;
        // Only the letter case differs on a case-blind file system: the
        // "existing" file is this one, so a plain rename replaces nothing.
        return std::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Renamed : RenameResult::Failed;
    }

    if (renameat2NoReplace(from.c_str(), to.c_str()) == 0)
        return RenameResult::Renamed;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return fromErrno();

    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return RenameResult::Renamed;
        ::unlink(to.c_str());
        return RenameResult::Failed;
    }
    if (errno == EEXIST)
        return RenameResult::Exists;
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)
        return reserveThenRename(from.c_str(), to.c_str());
    return RenameResult::Failed;
}

#endif

} // namespace browse
