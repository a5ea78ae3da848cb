#pragma once

#include "tag/Id3v1.h"

namespace journal {
class Writer;
}

#include <array>
#include <string>

namespace batch {

// What a tag-writing run sets in each file. A file that ends in a tag gets
// the marked bytes; a file without one gets `created` appended, the record
// that the run's empty tag block and its later writes add up to.
struct TagPatch {
    tag::id3v1::Record values{};
    std::array<bool, tag::id3v1::kRecordSize> marked{};
    tag::id3v1::Record created{};

    // Marks `count` bytes from `offset` and takes their values from `image`.
    void set(const std::string& image, std::size_t offset, std::size_t count);
};

enum class PatchResult {
    OpenFailed, // the file could not be opened for update: it is unchanged
    Written,
    Failed,     // a read, write or close failed: the file is as it was
};

// One open and one close. For a tagged file the bytes that change are
// written in one go, from the first to the last of them; nothing is written
// when none changes. With a journal, the change is recorded before it is
// made, and not made when it cannot be recorded.
PatchResult applyPatch(const std::string& path, const TagPatch& patch, journal::Writer* journal = nullptr);

} // namespace batch
