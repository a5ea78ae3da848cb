#pragma once

#include "journal/Journal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The journal's bytes: the magic, then the header as one block, then one
// block per change. A block is its kind, the length of its payload, the
// payload and a checksum of kind and payload, so a block cut short by a
// crash is told from a whole one. Numbers are little-endian. Kinds a reader
// does not know are passed over and counted as unreadable, so a new kind is
// added beside the old ones and old journals read as they always did.
namespace journal::format {

constexpr std::string_view kMagic = "ONDRELJ1";
constexpr unsigned char kHeaderBlock = 'H';
constexpr unsigned char kTagBlock = 'T';
// An overwrite, its after given as the bytes that differ from before: most
// runs change one field of a record, and a smaller journal costs less.
constexpr unsigned char kPatchBlock = 'P';
constexpr unsigned char kRenameBlock = 'R';
// A rename with the identity of the file: from, to, tail, device, inode.
constexpr unsigned char kIdentifiedRenameBlock = 'N';
// The change before it was not made.
constexpr unsigned char kNotMadeBlock = 'C';
// A change further back was not made: as many changes as its number lie
// between it and this block. A run with many files in flight records a
// window's changes before it makes them, and learns only afterwards that
// one of them could not be made.
constexpr unsigned char kNotMadeBackBlock = 'D';
// Changes taken back by an undo, made again by a redo (their numbers), and
// the end of what could be redone: what was taken back stays so.
constexpr unsigned char kTakenBackBlock = 'U';
constexpr unsigned char kMadeAgainBlock = 'A';
constexpr unsigned char kRedoEndedBlock = 'F';

// Kind, payload length, payload, checksum: 9 bytes around the payload.
constexpr std::size_t kBlockFrame = 9;

// A kind that may follow the header.
bool knownKind(unsigned char kind);

// Inline: the writer puts a few of these for every file of a run.
inline void putNumber(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void putText(std::string& out, std::string_view text)
{
    putNumber(out, text.size(), 4);
    out.append(text);
}

void putFileEnd(std::string& out, const FileEndView& end);

// The block, payload.size() + kBlockFrame bytes, from `out` on.
void putBlock(char* out, unsigned char kind, std::string_view payload);
std::string block(unsigned char kind, std::string_view payload);

// The numbers and texts of a payload, read one after the other; false when
// the payload ends before the one asked for.
class Fields {
public:
    explicit Fields(std::string_view bytes)
        : bytes_(bytes)
    {
    }

    bool number(std::uint64_t& value, int bytes)
    {
        if (bytes_.size() - pos_ < static_cast<std::size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return true;
    }

    bool text(std::string& value)
    {
        std::uint64_t size = 0;
        if (!number(size, 4) || bytes_.size() - pos_ < size)
            return false;
        value.assign(bytes_.substr(pos_, size));
        pos_ += size;
        return true;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool readFileEnd(Fields& in, FileEnd& end);

struct Block {
    unsigned char kind;
    std::string_view payload;
    std::size_t end;
};

// The four-byte number at `at`, which the caller knows to be there.
std::uint32_t numberAt(std::string_view bytes, std::size_t at);

// The whole block at `at`, or nothing when it is cut short or its checksum
// does not match.
std::optional<Block> blockAt(std::string_view bytes, std::size_t at);

// What a killed writer leaves: the file runs on past every record into
// room it had reserved, which holds only zeros, or the block it was copying
// in when it died and zeros after it. A journal closed properly ends at its
// last record, so a record cut short there, or changed, is damage.
bool unfinished(std::string_view bytes, std::size_t at);

} // namespace journal::format
