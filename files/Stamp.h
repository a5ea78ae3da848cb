#pragma once

#include "files/Identity.h"

#include <cstdint>
#include <optional>
#include <string>

// What the system says of a file without reading it: which file it is, how
// long, and when its bytes and its entry last changed. A write changes the
// times (and maybe the length), a file renamed over the name changes the
// identity, so two equal stamps say a file is as it was, as far as the
// clock of the file system can tell: a change made within its granularity
// of the one before leaves the times as they were.
namespace files {

struct Stamp {
    Identity identity;
    std::int64_t size = 0;
    // Nanoseconds since 1970-01-01 UTC: the last change of the bytes, which
    // programs may set back, and the last change of the bytes or the entry,
    // which none can.
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const Stamp&) const = default;
};

// Of the file the path leads to, links followed, as an opening for reading
// finds it: one stat on POSIX systems. Nothing when the system cannot tell.
std::optional<Stamp> stampAt(const std::string& path);

} // namespace files
