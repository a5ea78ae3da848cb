// The journal's system calls that are alike on every system, built on the
// files layer's and on the openings each system makes its own way.

#include "journal/System.h"

#include <algorithm>

namespace journal::system {

namespace {

std::optional<std::string> readRegular(int fd, std::size_t limit)
{
    std::int64_t length = 0;
    if (files::regularLength(fd, length) != 0 || length < 0 || static_cast<std::uint64_t>(length) > limit)
        return std::nullopt;
    // Read in pieces up to the length it had: a file that grows meanwhile
    // costs no more than that. One that became shorter is read as far as it
    // goes, as a journal cut short is; files::readAll would refuse it.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const long long got = files::readOnce(fd, bytes.data() + have,
                                              std::min<std::size_t>(bytes.size() - have, 1 << 20),
                                              static_cast<std::int64_t>(have));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

} // namespace

std::optional<std::string> readWhole(const std::string& path, std::size_t limit)
{
    const int fd = openToRead(path);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes = readRegular(fd, limit);
    files::closeFile(fd);
    return bytes;
}

bool appendTo(const std::string& path, std::string_view bytes, std::int64_t length)
{
    std::int64_t size = 0;
    const int fd = openToAppend(path, size);
    if (fd < 0)
        return false;
    std::size_t put = 0;
    const bool ok = (length < 0 || size <= length || files::cutFile(fd, length))
                    && files::appendAll(fd, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), put)
                           == 0;
    files::closeFile(fd);
    return ok;
}

} // namespace journal::system
