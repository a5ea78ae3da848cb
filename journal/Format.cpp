/*
 * Turns payloads into framed blocks of bytes and reads them back from a journal's content.
 * putBlock and blockAt share one layout and one checksum, so a change to either must be matched in
 * the other. For bytes that blockAt refuses, unfinished tells an interrupted write from damage.
 */
#include "journal/Format.h"

#include <cstring>

namespace journal::format {

namespace {

// 32-bit FNV-1a; passing an earlier result as hash continues it over more bytes.
std::uint32_t checksum(std::string_view bytes, std::uint32_t hash = 2166136261u)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Hashes the kind first and carries on over the payload, so a changed kind fails the check too.
std::uint32_t blockChecksum(unsigned char kind, std::string_view payload)
{
    const char first = static_cast<char>(kind);
    return checksum(payload, checksum(std::string_view(&first, 1)));
}

bool allZero(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

} // namespace

bool knownKind(unsigned char kind)
{
    switch (kind) {
    case kTagBlock:
    case kPatchBlock:
    case kRenameBlock:
    case kIdentifiedRenameBlock:
    case kNotMadeBlock:
    case kNotMadeBackBlock:
    case kTakenBackBlock:
    case kMadeAgainBlock:
    case kRedoEndedBlock: return true;
    default: return false;
    }
}

void putFileEnd(std::string& out, const FileEndView& end)
{
    // The signed length goes out as its 64-bit pattern, and readFileEnd casts it back.
    putNumber(out, static_cast<std::uint64_t>(end.length), 8);
    putText(out, end.tail);
}

void putBlock(char* out, unsigned char kind, std::string_view payload)
{
    std::string head;
    head += static_cast<char>(kind);
    putNumber(head, payload.size(), 4);
    std::memcpy(out, head.data(), head.size());
    // An empty payload may have no bytes to point to at all.
    if (!payload.empty())
        std::memcpy(out + head.size(), payload.data(), payload.size());
    std::string sum;
    putNumber(sum, blockChecksum(kind, payload), 4);
    std::memcpy(out + head.size() + payload.size(), sum.data(), sum.size());
}

std::string block(unsigned char kind, std::string_view payload)
{
    std::string out(payload.size() + kBlockFrame, '\0');
    putBlock(out.data(), kind, payload);
    return out;
}

bool readFileEnd(Fields& in, FileEnd& end)
{
    std::uint64_t length = 0;
    if (!in.number(length, 8) || !in.text(end.tail))
        return false;
    end.length = static_cast<std::int64_t>(length);
    return true;
}

std::uint32_t numberAt(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// at must not lie past the end, or the unsigned subtraction wraps. For a 3-byte payload at 0, the
// length is at 1, the payload at 5, the checksum at 8 and the end is 12.
std::optional<Block> blockAt(std::string_view bytes, std::size_t at)
{
    if (bytes.size() - at < kBlockFrame)
        return std::nullopt;
    const std::size_t size = numberAt(bytes, at + 1);
    // Subtracting here keeps a huge damaged length from overflowing a sum.
    if (bytes.size() - at - kBlockFrame < size)
        return std::nullopt;
    const auto kind = static_cast<unsigned char>(bytes[at]);
    const std::string_view payload = bytes.substr(at + 5, size);
    if (numberAt(bytes, at + 5 + size) != blockChecksum(kind, payload))
        return std::nullopt;
    return Block{kind, payload, at + kBlockFrame + size};
}

bool unfinished(std::string_view bytes, std::size_t at)
{
    if (allZero(bytes.substr(at)))
        return true;
    if (bytes.size() - at < 5)
        return false;
    // With at 100 and a length of 20, the block would end at 129: a journal of 129 bytes gives
    // false, a longer one with only zeros from there gives true.
    const std::size_t end = at + kBlockFrame + numberAt(bytes, at + 1);
    return end < bytes.size() && allZero(bytes.substr(end));
}

} // namespace journal::format
