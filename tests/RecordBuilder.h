/*
 * Keeps a record as a string of 128 bytes that the setters overwrite in place, so its length never
 * changes. The setters return the builder, so calls chain, and where two write the same bytes the
 * later one wins. The result is taken as a string to append to a file's audio, or as the array
 * type of the tag code.
 */
#pragma once

// Builds a 128-byte tag record field by field, for fixtures.

#include "tag/Id3v1.h"

#include <algorithm>
#include <string>
#include <string_view>

class RecordBuilder {
public:
    // Starts from "TAG", NUL-filled fields and genre 0, the way many taggers
    // leave a record.
    RecordBuilder() : bytes_("TAG") { bytes_.resize(128, '\0'); }

    // Filled with NUL when shorter than three bytes, so a test can spoil the marker.
    RecordBuilder& marker(std::string_view text) { return put({0, 3}, text, '\0'); }
    RecordBuilder& title(std::string_view text, char fill = '\0') { return put(tag::id3v1::kTitle, text, fill); }
    RecordBuilder& artist(std::string_view text, char fill = '\0') { return put(tag::id3v1::kArtist, text, fill); }
    RecordBuilder& album(std::string_view text, char fill = '\0') { return put(tag::id3v1::kAlbum, text, fill); }
    RecordBuilder& year(std::string_view text, char fill = '\0') { return put(tag::id3v1::kYear, text, fill); }
    RecordBuilder& comment(std::string_view text, char fill = '\0') { return put(tag::id3v1::kComment, text, fill); }
    // The offset is not checked: it must be below 128.
    RecordBuilder& byte(std::size_t offset, unsigned char value) { bytes_[offset] = static_cast<char>(value); return *this; }
    RecordBuilder& genre(unsigned char value) { return byte(127, value); }

    const std::string& bytes() const { return bytes_; }
    tag::id3v1::Bytes record() const
    {
        tag::id3v1::Bytes r{};
        std::copy(bytes_.begin(), bytes_.end(), r.begin());
        return r;
    }

private:
    // Writes the field's whole width, so nothing of an earlier value stays. Longer text is cut:
    // marker("TAGS") leaves "TAG".
    RecordBuilder& put(tag::id3v1::Field field, std::string_view text, char fill)
    {
        for (std::size_t i = 0; i < field.width; ++i)
            bytes_[field.offset + i] = i < text.size() ? text[i] : fill;
        return *this;
    }
    std::string bytes_;
};
