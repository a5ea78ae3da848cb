// The record value type: parse of any 128 bytes, render and image of any
// fields, however long their texts.

#include "FuzzSupport.h"

#include "tag/Id3v1.h"
#include "tag/Record.h"
#include "tag/Text.h"

#include <algorithm>
#include <utility>

namespace id3v1 = tag::id3v1;
using id3v1::Bytes;
using id3v1::Field;

namespace {

void checkParse(const Bytes& bytes)
{
    const tag::Record record = tag::Record::parse(bytes);
    FUZZ_CHECK(record.genre == bytes[id3v1::kGenreOffset]);
    FUZZ_CHECK(record.track == (bytes[id3v1::kTrackNulOffset] == 0 ? bytes[id3v1::kTrackOffset] : 0));
    const Field comment = record.track != 0 ? id3v1::kTrackComment : id3v1::kComment;
    const std::pair<Field, const std::string&> fields[] = {
        {id3v1::kTitle, record.title}, {id3v1::kArtist, record.artist}, {id3v1::kAlbum, record.album},
        {id3v1::kYear, record.year},   {comment, record.comment},
    };
    for (const auto& [field, text] : fields) {
        FUZZ_CHECK(text.size() <= field.width);
        FUZZ_CHECK(tag::trimmed(text) == text);
        FUZZ_CHECK(text.find('\0') == std::string::npos);
        // The text is the field's bytes up to its first NUL: nothing behind it shows.
        std::string slot(bytes.begin() + field.offset, bytes.begin() + field.offset + field.width);
        slot.resize(std::min(slot.size(), slot.find('\0')));
        FUZZ_CHECK(slot.find(text) != std::string::npos);
    }

    // Parsed fields fit their slots: rendered, they read back the same, and
    // the track number stays.
    const Bytes rendered = record.render();
    FUZZ_CHECK(id3v1::hasMarker(rendered));
    FUZZ_CHECK(tag::Record::parse(rendered) == record);
    FUZZ_CHECK(id3v1::trackNumber(rendered) == record.track);
}

void checkRender(const tag::Record& record)
{
    const std::string image = record.image();
    const std::size_t texts =
        record.title.size() + record.artist.size() + record.album.size() + record.year.size() + record.comment.size();
    FUZZ_CHECK(image.size() == id3v1::kRecordSize - 1 + id3v1::kMarkerText.size() + texts);
    FUZZ_CHECK(image.compare(0, 3, id3v1::kMarkerText) == 0);
    // Each text begins in its own slot, whatever the texts before it spilled.
    const std::pair<Field, const std::string&> fields[] = {
        {id3v1::kTitle, record.title}, {id3v1::kArtist, record.artist}, {id3v1::kAlbum, record.album},
        {id3v1::kYear, record.year},   {id3v1::kComment, record.comment},
    };
    for (const auto& [field, text] : fields) {
        const std::size_t shown = std::min(text.size(), field.width);
        FUZZ_CHECK(image.compare(field.offset, shown, text, 0, shown) == 0);
    }

    // The record is the image's first 127 bytes and the genre; a track takes
    // bytes 125 and 126 only where the comment leaves them free.
    const Bytes bytes = record.render();
    static_assert(sizeof(bytes) == id3v1::kRecordSize);
    const bool track = record.track != 0 && record.comment.size() <= id3v1::kTrackComment.width;
    for (std::size_t i = 0; i < id3v1::kGenreOffset; ++i) {
        if (track && i == id3v1::kTrackNulOffset)
            FUZZ_CHECK(bytes[i] == 0);
        else if (track && i == id3v1::kTrackOffset)
            FUZZ_CHECK(bytes[i] == record.track);
        else
            FUZZ_CHECK(bytes[i] == static_cast<unsigned char>(image[i]));
    }
    FUZZ_CHECK(bytes[id3v1::kGenreOffset] == record.genre);
    // Only a text holding a NUL can make bytes 125 and 126 read as a track
    // that was not set; parsed texts hold none.
    if (image.find('\0') == std::string::npos)
        FUZZ_CHECK(id3v1::trackNumber(bytes) == (track ? record.track : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    Bytes bytes{};
    const std::string_view front = input.bytes(bytes.size());
    std::copy(front.begin(), front.end(), bytes.begin());
    checkParse(bytes);

    tag::Record record;
    record.genre = input.byte();
    record.track = input.byte();
    for (std::string* text : {&record.title, &record.artist, &record.album, &record.year, &record.comment})
        *text = input.text(64);
    checkRender(record);
    return 0;
}
