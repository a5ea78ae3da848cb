#include "files/Identity.h"

#include "files/Folder.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace files {

namespace {

Identity identity(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<Identity> identityOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identity(info);
}

std::optional<Identity> identityAt(const std::string& path)
{
    // A path too long to be passed whole is looked up inside its folder.
    const FileInFolder place(path);
    struct stat info {};
    if (!place.isOpen() || ::fstatat(place.folder(), place.name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return identity(info);
}

} // namespace files
