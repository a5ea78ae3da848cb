#pragma once

#include "v2/Id3v2.h"

#include <cstdint>
#include <span>

namespace v2 {

// Fills the fields and `values.values` from the tag's bytes, header first.
// Built with TagLib, or without it, where it only says so.
void readFrames(std::span<const std::uint8_t> tagBytes, Id3v2Values& values);

} // namespace v2
