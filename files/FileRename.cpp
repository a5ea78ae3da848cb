#include "files/FileRename.h"

#include "files/Folder.h"
#include "files/Utf8.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <wctype.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace files {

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

// Two paths that differ at most in letter case, as a file system blind to
// case compares them. Without the system's UTF-8 character table only the
// ASCII letters are folded.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    const auto lower = [](char32_t c) -> char32_t {
        if (c >= files::utf8::kStrayByte)
            return c;
        if (utf8)
            return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (lower(files::utf8::nextOrByte(a, i)) != lower(files::utf8::nextOrByte(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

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
    if (source.st_nlink > 1 && !sameIgnoringCase(fromPath, toPath))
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

} // namespace files
