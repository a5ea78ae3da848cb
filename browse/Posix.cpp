// The folder's names through the POSIX directory calls; Windows.cpp reads
// them on Windows.

#include "browse/Listing.h"

#include "files/Folder.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace browse {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle openListing(const std::string& folder)
{
    const int fd = files::openFolder(folder);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and closedir closes both; on failure it is still
    // ours to close.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // close may overwrite errno, so the reason fdopendir failed is kept across it.
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return DirHandle(dir);
}

bool isFolderEntry(DIR* dir, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    // A link's own type says nothing of its target, and some file systems report no type at all;
    // only these two cases cost a stat.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    // Flags of 0 follow a link to its target. A dangling link fails the call and so counts as no
    // folder.
    struct stat st {};
    return fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::optional<PackedNames> readPackedMp3Names(const std::string& folder)
{
    DirHandle dir = openListing(folder);
    if (!dir)
        return std::nullopt;
    PackedNames names;
    while (const dirent* entry = readdir(dir.get())) {
        // This views readdir's own buffer, which the next call may overwrite, so a name that is
        // kept must be copied within this pass.
        const std::string_view name(entry->d_name);
        if (isMp3Name(name))
            names.push_back(name);
    }
    names.shrinkToFit();
    return names;
}

std::optional<std::vector<std::string>> readSubfolderNames(const std::string& folder)
{
    DirHandle dir = openListing(folder);
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        // Both are directories, so isFolderEntry would accept them.
        if (name == "." || name == "..")
            continue;
        if (isFolderEntry(dir.get(), entry))
            names.emplace_back(name);
    }
    return names;
}

} // namespace browse
