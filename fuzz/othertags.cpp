// The other tags of a file: any bytes as the start of a file, read for an
// ID3v2 tag and its values by TagLib, and as the end of one, read for an
// APEv2 tag.

#include "FuzzSupport.h"

#include "tag/OtherTags.h"
#include "v2/Id3v2.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

void checkId3v2(std::span<const std::uint8_t> head)
{
    const auto header = tag::parseId3v2Header(head);
    const auto values = v2::id3v2Of(head);
    FUZZ_CHECK(header.has_value() == values.has_value());
    if (!values)
        return;
    FUZZ_CHECK(header->major >= 2 && header->major <= 4);
    FUZZ_CHECK(header->totalSize() >= tag::kId3v2HeaderSize);
    FUZZ_CHECK(values->version == "ID3v2." + std::to_string(header->major));
    if (header->totalSize() > v2::kMostValueBytes)
        FUZZ_CHECK(values->values == v2::Values::TooLarge);
    if (values->values != v2::Values::Read)
        FUZZ_CHECK(values->empty());
    // The line the window shows is one line, whatever the frames hold.
    for (const char c : v2::summary(*values))
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

void checkApe(std::span<const std::uint8_t> file)
{
    const std::size_t tailSize = std::min(file.size(), tag::kApeTailSize);
    const auto ape = tag::findApeTag(file.last(tailSize), file.size());
    if (!ape)
        return;
    // The tag lies inside the file, and its footer is where it says.
    FUZZ_CHECK(ape->offsetFromEnd() <= file.size());
    FUZZ_CHECK(ape->size >= tag::kApeFooterSize);
    const std::size_t footer = file.size() - (ape->beforeRecord ? 128 : 0) - tag::kApeFooterSize;
    FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(file.data()) + footer, 8) == "APETAGEX");
    if (ape->beforeRecord)
        FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(file.data()) + file.size() - 128, 3) == "TAG");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    checkId3v2(bytes);
    checkApe(bytes);
    return 0;
}
