#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The other tags an MP3 file may carry besides the ID3v1 record: an ID3v2
// tag at its start, an APEv2 tag at its end (before the record when there is
// one). Found from their fixed-size header and footer alone, so the bytes
// between them and the audio are never read for it.
namespace tag {

inline constexpr std::size_t kId3v2HeaderSize = 10;
inline constexpr std::size_t kId3v2FooterSize = 10;

// The 10 bytes "ID3", major version, revision, flags and the body's size in
// four bytes of seven bits each (the top bit stays clear, so the size never
// looks like the sync of an MPEG frame).
struct Id3v2Header {
    unsigned major = 0;    // 2, 3 or 4
    unsigned revision = 0;
    std::uint8_t flags = 0;
    std::uint32_t bodySize = 0; // after the header, without the footer

    // Only ID3v2.4 has a footer: a copy of the header, "3DI", after the body.
    bool hasFooter() const { return major == 4 && (flags & 0x10) != 0; }
    // The bytes the tag takes at the start of the file.
    std::uint64_t totalSize() const
    {
        return kId3v2HeaderSize + std::uint64_t{bodySize} + (hasFooter() ? kId3v2FooterSize : 0);
    }
};

// The header at the start of `head`, or nothing when the bytes are not one:
// fewer than 10, another marker, a version other than 2.2 to 2.4, a revision
// of 0xFF, or a size byte with its top bit set.
std::optional<Id3v2Header> parseId3v2Header(std::span<const std::uint8_t> head);

inline constexpr std::size_t kApeFooterSize = 32;
// What is read from a file's end to find an APEv2 tag in front of a record.
inline constexpr std::size_t kApeTailSize = kApeFooterSize + 128;

// An APEv2 (or APEv1) tag at the end of a file: "APETAGEX", the version
// (1000 or 2000), the size of its items and footer, the count of items and
// flags, all little-endian, then eight bytes kept zero.
struct ApeTag {
    std::uint32_t version = 0;
    std::uint32_t size = 0; // items and footer, without the header
    std::uint32_t itemCount = 0;
    std::uint32_t flags = 0;
    bool beforeRecord = false; // an ID3v1 record follows the tag

    bool hasHeader() const { return (flags & 0x80000000u) != 0; }
    // The bytes the tag takes, its header included.
    std::uint64_t totalSize() const { return std::uint64_t{size} + (hasHeader() ? kApeFooterSize : 0); }
    // Where the tag begins, counted back from the file's end.
    std::uint64_t offsetFromEnd() const { return totalSize() + (beforeRecord ? 128 : 0); }
};

// The APEv2 tag that ends in `tail`, the last bytes of a file of `fileSize`
// bytes (kApeTailSize of them, or the whole file when it is shorter).
// A footer at the very end comes first: a tag of exactly 131 bytes has its
// header's "TAG" where a record would begin, and it is no record. Otherwise
// the footer may stand in front of a record that begins with "TAG". A
// footer that says it is a header, is smaller than itself or would begin
// before the file is none.
std::optional<ApeTag> findApeTag(std::span<const std::uint8_t> tail, std::uint64_t fileSize);

} // namespace tag
