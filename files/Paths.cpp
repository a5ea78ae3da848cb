#include "files/Paths.h"

#include "files/FileAccess.h"

namespace files {

std::string pathInFolder(std::string_view folder, std::string_view name)
{
    // Windows takes a slash as well as a backslash: "C:/music/" must not end
    // up with both.
    if (!folder.empty() && pathDelimiters().find(folder.back()) != std::string_view::npos)
        folder.remove_suffix(1);
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    path += pathDelimiter();
    path.append(name);
    return path;
}

std::string_view fileNameOf(std::string_view path)
{
    // One delimiter (all but Windows) is found by one backward search, not a
    // search of the set at every byte.
    const std::string_view delimiters = pathDelimiters();
    const std::size_t slash = delimiters.size() == 1 ? path.rfind(delimiters[0]) : path.find_last_of(delimiters);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isPlainFileName(std::string_view name)
{
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

} // namespace files
