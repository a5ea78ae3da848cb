// The folder's names on Windows, in UTF-16 from the system and UTF-8 to the
// core. Built instead of Posix.cpp.

#include "browse/Listing.h"

#include "files/WideNames.h"

namespace browse {

std::optional<PackedNames> readPackedMp3Names(const std::string& folder)
{
    PackedNames names;
    const bool read = files::forEachName(folder, [&](std::wstring_view wide, bool) {
        const std::string name = files::utf8Name(wide);
        if (isMp3Name(name))
            names.push_back(name);
    });
    if (!read)
        return std::nullopt;
    names.shrinkToFit();
    return names;
}

std::optional<std::vector<std::string>> readSubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    const bool read = files::forEachName(folder, [&](std::wstring_view wide, bool isFolder) {
        if (isFolder)
            names.push_back(files::utf8Name(wide));
    });
    if (!read)
        return std::nullopt;
    return names;
}

} // namespace browse
