#include "browse/Listing.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace browse {

namespace {

constexpr std::string_view kMp3Extension = ".mp3";

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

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

bool isMp3Name(std::string_view name)
{
    if (name.size() < kMp3Extension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kMp3Extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kMp3Extension[i])
            return false;
    }
    return true;
}

int openFolder(const std::string& path)
{
    const std::string& target = path.empty() ? std::string(".") : path;
    const int fd = open(target.c_str(), kFolderFlags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    return openFolderStepwise(target);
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

std::optional<std::vector<std::string>> readMp3Names(const std::string& folder)
{
    DirHandle dir = openListing(folder);
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (isMp3Name(name))
            names.emplace_back(name);
    }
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
        if (name == "." || name == "..")
            continue;
        if (isFolderEntry(dir.get(), entry))
            names.emplace_back(name);
    }
    return names;
}

std::string accessErrorText(std::string_view folder)
{
    std::string text = "Could not access the directory\n";
    text += folder;
    text += "\nPlease try again";
    return text;
}

} // namespace browse
