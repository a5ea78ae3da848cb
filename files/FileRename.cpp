#include "files/FileRename.h"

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

namespace files {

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

// "Exists" may mean the file itself: the same name, or on a case-blind file
// system the same name in other letter case. Only then is it looked at, so
// an ordinary rename costs one system call.
RenameResult whenTargetExists(const std::string& from, const std::string& to)
{
    struct stat source {};
    struct stat target {};
    if (::lstat(from.c_str(), &source) != 0 || ::lstat(to.c_str(), &target) != 0 || !sameFile(source, target))
        return RenameResult::Exists;
    if (from == to)
        return RenameResult::Renamed;
    // The "existing" file is this one, so a plain rename replaces nothing.
    return std::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Renamed : RenameResult::Failed;
}

// For file systems that know neither the flag nor hard links (FAT on a
// stick): reserve the name with an exclusive create, then move the file
// over our own empty placeholder.
RenameResult reserveThenRename(const std::string& fromPath, const std::string& toPath)
{
    const char* from = fromPath.c_str();
    const char* to = toPath.c_str();
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno == EEXIST ? whenTargetExists(fromPath, toPath) : RenameResult::Failed;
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
    if (renameat2NoReplace(from.c_str(), to.c_str()) == 0)
        return RenameResult::Renamed;
    if (errno == EEXIST)
        return whenTargetExists(from, to);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return RenameResult::Failed;

    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return RenameResult::Renamed;
        ::unlink(to.c_str());
        return RenameResult::Failed;
    }
    if (errno == EEXIST)
        return whenTargetExists(from, to);
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)
        return reserveThenRename(from, to);
    return RenameResult::Failed;
}

#endif

} // namespace files
