#include "browse/Listing.h"

#include "files/Folder.h"

#include <cerrno>
#include <limits>
#include <memory>
#include <stdexcept>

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

DirHandle openListing(const std::string& folder)
{
    const int fd = files::openFolder(folder);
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

void PackedNames::push_back(std::string_view name)
{
    if (name.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size())
        throw std::length_error("too many file names to list");
    bytes_ += name;
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void PackedNames::shrinkToFit()
{
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
}

std::optional<PackedNames> readPackedMp3Names(const std::string& folder)
{
    DirHandle dir = openListing(folder);
    if (!dir)
        return std::nullopt;
    PackedNames names;
    while (const dirent* entry = readdir(dir.get())) {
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
