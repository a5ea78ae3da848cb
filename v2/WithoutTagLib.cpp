#include "v2/Frames.h"

// A build without TagLib (the Windows one) still finds an ID3v2 tag and its
// version and size; it only cannot say what the frames hold.
namespace v2 {

void readFrames(std::span<const std::uint8_t>, Id3v2Values& values)
{
    values.values = Values::NotBuilt;
}

bool readsValues()
{
    return false;
}

std::uint8_t taglibGenreNumber(std::string_view)
{
    return 255;
}

} // namespace v2
