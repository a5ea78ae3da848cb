/*
 * Checks the marker and the track pattern in a record's raw bytes, without changing them.
 */
#include "tag/Id3v1.h"

#include <algorithm>

namespace tag::id3v1 {

bool hasMarker(const Bytes& bytes)
{
    return std::equal(kMarkerText.begin(), kMarkerText.end(), bytes.begin());
}

std::uint8_t trackNumber(const Bytes& bytes)
{
    return bytes[kTrackNulOffset] == 0 ? bytes[kTrackOffset] : 0;
}

} // namespace tag::id3v1
