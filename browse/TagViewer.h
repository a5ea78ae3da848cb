#pragma once

#include "tag/Record.h"
#include "tag/TagFile.h"
#include "v2/Id3v2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace browse {

// What the viewer shows of one file.
struct ShownTag {
    std::int64_t size = 0;
    // The fields of the file's tag; nothing when its last 128 bytes do not
    // begin with "TAG", and for a file shorter than a record.
    std::optional<tag::Record> tag;
    // The tags at the file's two ends that players read besides, or
    // instead of, the record: an ID3v2 tag at its start, an APEv2 tag at
    // its end.
    v2::OtherTags others;
};

// Reads the tag of the file at path through `file`, and through the same
// opening the other tags from the file's head and tail (the ID3v2 tag's own
// bytes, never the audio); `file` is closed again before this returns.
// Nothing when the file cannot be opened for reading; file.errorCode() then
// tells why.
std::optional<ShownTag> readShownTag(tag::TagFile& file, const std::string& path);

// The status text of a file's size: "File Size : ", the size in megabytes,
// " MBytes. (", the size in bytes, " bytes)". The megabytes are a
// single-precision value written with up to 15 significant digits, never
// with an exponent, and the given decimal separator; where that separator
// is a comma, at most two digits follow it, cut rather than rounded.
std::string sizeText(std::int64_t size, std::string_view decimalPoint);

} // namespace browse
