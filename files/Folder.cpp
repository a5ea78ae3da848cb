#include "files/Folder.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace files {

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

} // namespace files
