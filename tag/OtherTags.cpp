/*
 * Recognises an ID3v2 header at a file's start and an APE footer at its end, from bytes the caller
 * has already read. findApeTag tries two places for the footer, and apeFooterAt checks each
 * against the room the file leaves for the tag.
 */
#include "tag/OtherTags.h"

#include <algorithm>
#include <string_view>

namespace tag {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view marker)
{
    return bytes.size() >= marker.size() &&
           std::equal(marker.begin(), marker.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more stays unsigned. The
    // caller ensures four bytes from `at`.
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The footer that the 32 bytes at `at` hold, if they are one.
std::optional<ApeTag> apeFooterAt(std::span<const std::uint8_t> tail, std::size_t at, std::uint64_t room)
{
    const auto footer = tail.subspan(at, kApeFooterSize);
    if (!startsWith(footer, "APETAGEX"))
        return std::nullopt;
    ApeTag ape;
    ape.version = littleEndian(footer, 8);
    ape.size = littleEndian(footer, 12);
    ape.itemCount = littleEndian(footer, 16);
    ape.flags = littleEndian(footer, 20);
    constexpr std::uint32_t kIsHeader = 0x20000000u;
    // totalSize() adds in 64 bits, so a huge size cannot wrap round and pass as small.
    if ((ape.flags & kIsHeader) != 0 || ape.size < kApeFooterSize || ape.totalSize() > room)
        return std::nullopt;
    return ape;
}

} // namespace

std::optional<Id3v2Header> parseId3v2Header(std::span<const std::uint8_t> head)
{
    if (head.size() < kId3v2HeaderSize || !startsWith(head, "ID3"))
        return std::nullopt;
    Id3v2Header header;
    header.major = head[3];
    header.revision = head[4];
    header.flags = head[5];
    if (header.major < 2 || header.major > 4 || header.revision == 0xFF)
        return std::nullopt;
    for (std::size_t i = 6; i < kId3v2HeaderSize; ++i) {
        if (head[i] >= 0x80)
            return std::nullopt;
        // Seven bits a byte, highest first: 00 00 02 01 gives 2 * 128 + 1 = 257. Four bytes fill
        // at most 28 bits.
        header.bodySize = header.bodySize << 7 | head[i];
    }
    return header;
}

std::optional<ApeTag> findApeTag(std::span<const std::uint8_t> tail, std::uint64_t fileSize)
{
    // With the tail no longer than the file, the subtraction of kRecord below cannot go under
    // zero.
    if (tail.size() > fileSize)
        return std::nullopt;
    if (tail.size() >= kApeFooterSize)
        if (auto ape = apeFooterAt(tail, tail.size() - kApeFooterSize, fileSize))
            return ape;
    constexpr std::size_t kRecord = kApeTailSize - kApeFooterSize;
    if (tail.size() < kApeTailSize || !startsWith(tail.subspan(tail.size() - kRecord), "TAG"))
        return std::nullopt;
    // The record's 128 bytes are not room for the tag, so they come off the file size.
    auto ape = apeFooterAt(tail, tail.size() - kApeTailSize, fileSize - kRecord);
    if (ape)
        ape->beforeRecord = true;
    return ape;
}

} // namespace tag
