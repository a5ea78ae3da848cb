#pragma once

#include "tag/Genres.h"
#include "tag/Id3v1.h"

#include <cstdint>
#include <string>

namespace tag {

// The fields of an ID3v1 tag. The texts are Windows-1250 bytes and may be
// longer than their fields: only render() cuts them.
struct Record {
    std::string title{};
    std::string artist{};
    std::string album{};
    std::string year{};
    std::string comment{};
    std::uint8_t genre = kNoGenre;
    // The ID3v1.1 track number, 0 for none. No control shows it; it is read
    // so that writing the other fields does not destroy it.
    std::uint8_t track = 0;

    // The fields of a record as read: a text ends at its first NUL and is
    // trimmed. A record with a track has a comment of bytes 97 to 124. The
    // marker is not looked at: whether the bytes are a tag is hasMarker's.
    static Record parse(const id3v1::Bytes& bytes);

    // Whether parse() gives a field an empty text, found on the bytes alone:
    // a run's plan asks it of every field of every file.
    static bool emptyText(const id3v1::Bytes& bytes, id3v1::Field field);
    // The field parse() reads the comment from.
    static id3v1::Field commentField(const id3v1::Bytes& bytes);

    // "TAG" and the five texts inserted at their fields into 127 blanks. Each
    // insert pushes what follows to the right, so a text longer than its
    // field keeps its first characters in its slot and its rest lands behind
    // the next field's text; only the first 127 characters reach a file.
    std::string image() const;

    // The first 127 characters of the image and the genre byte. A track
    // takes bytes 125 and 126 when the comment leaves them free, that is when
    // it is at most 28 bytes long; a longer comment was the user's choice and
    // is written whole.
    id3v1::Bytes render() const;

    bool operator==(const Record&) const = default;
};

} // namespace tag
