#include "files/Paths.h"

#include "files/FileAccess.h"

#include <algorithm>
#include <cstdio>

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

namespace {

// Windows opens the device, not a file, for CON, PRN, AUX, NUL, COM1 to
// COM9 and LPT1 to LPT9 (the superscripts ¹ ² ³ count as digits there), in
// any letter case, followed by blanks or an extension or not: the part in
// front of the first dot, blanks at its end taken off. Empty when the name
// is none of them.
std::string_view deviceName(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    const auto is = [&](std::string_view text, std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                        [&](char a, char b) { return upper(a) == b; });
    };
    if (stem.size() < 3)
        return {};
    const std::string_view head = stem.substr(0, 3);
    if (stem.size() == 3 && (is(head, "CON") || is(head, "PRN") || is(head, "AUX") || is(head, "NUL")))
        return stem;
    if (!is(head, "COM") && !is(head, "LPT"))
        return {};
    const std::string_view number = stem.substr(3);
    const bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
    const bool superscript = number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
    return digit || superscript ? stem : std::string_view();
}

} // namespace

std::string windowsNameRefusal(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(byte));
            return std::string("a control character (") + code + ")";
        }
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return std::string("a \"") + c + "\"";
    }
    if (const std::string_view device = deviceName(name); !device.empty())
        return "the device name \"" + std::string(device) + "\"";
    // The system takes these off as it opens a name: the file made would
    // have another name than the one planned.
    if (!name.empty() && name.back() == '.')
        return "a dot at the end";
    if (!name.empty() && name.back() == ' ')
        return "a blank at the end";
    return {};
}

} // namespace files
