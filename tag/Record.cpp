#include "tag/Record.h"

#include "tag/Text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tag {

using id3v1::Bytes;
using id3v1::Field;

namespace {

std::string fieldText(const Bytes& bytes, Field field)
{
    // A text ends at its first NUL: what other tools leave behind it when
    // they overwrite a longer text is not part of the field, and readers
    // show none of it.
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + field.offset, field.width);
    raw = raw.substr(0, raw.find('\0'));
    return std::string(trimmed(raw));
}

} // namespace

Record Record::parse(const Bytes& bytes)
{
    Record record;
    record.track = id3v1::trackNumber(bytes);
    record.title = fieldText(bytes, id3v1::kTitle);
    record.artist = fieldText(bytes, id3v1::kArtist);
    record.album = fieldText(bytes, id3v1::kAlbum);
    record.year = fieldText(bytes, id3v1::kYear);
    record.comment = fieldText(bytes, commentField(bytes));
    record.genre = bytes[id3v1::kGenreOffset];
    return record;
}

bool Record::emptyText(const Bytes& bytes, Field field)
{
    // What fieldText keeps: the bytes before the first NUL, less every byte
    // of 32 or less at either end. A NUL is such a byte too.
    for (std::size_t i = field.offset; i < field.offset + field.width && bytes[i] != 0; ++i) {
        if (bytes[i] > 32)
            return false;
    }
    return true;
}

Field Record::commentField(const Bytes& bytes)
{
    return id3v1::trackNumber(bytes) != 0 ? id3v1::kTrackComment : id3v1::kComment;
}

std::string Record::image() const
{
    std::string image(id3v1::kRecordSize - 1, ' ');
    const std::pair<Field, std::string_view> fields[] = {
        {id3v1::kMarker, id3v1::kMarkerText},
        {id3v1::kTitle, title},
        {id3v1::kArtist, artist},
        {id3v1::kAlbum, album},
        {id3v1::kYear, year},
        {id3v1::kComment, comment},
    };
    for (const auto& [field, text] : fields)
        image.insert(field.offset, text);
    return image;
}

Bytes Record::render() const
{
    const std::string text = image();
    Bytes bytes{};
    std::copy_n(text.begin(), id3v1::kGenreOffset, bytes.begin());
    bytes[id3v1::kGenreOffset] = genre;
    if (track != 0 && comment.size() <= id3v1::kTrackComment.width) {
        bytes[id3v1::kTrackNulOffset] = 0;
        bytes[id3v1::kTrackOffset] = track;
    }
    return bytes;
}

} // namespace tag
