#include "tag/Id3v1.h"

#include "tag/Text.h"

#include <algorithm>

namespace tag::id3v1 {

bool hasMarker(const Record& record)
{
    return std::equal(kMarkerText.begin(), kMarkerText.end(), record.begin());
}

std::string fieldText(const Record& record, Field field)
{
    std::string text(record.begin() + field.offset, record.begin() + field.offset + field.width);
    std::replace(text.begin(), text.end(), '\0', ' ');
    return trim(text);
}

namespace {

std::string insertFields(std::size_t blanks, std::initializer_list<std::pair<Field, std::string_view>> fields)
{
    std::string image(blanks, ' ');
    for (const auto& [field, text] : fields)
        image.insert(field.offset, text);
    return image;
}

} // namespace

std::string tagImage(std::string_view title, std::string_view artist, std::string_view album,
                     std::string_view year, std::string_view comment)
{
    return insertFields(kRecordSize - 1, {{kMarker, kMarkerText},
                                          {kTitle, title},
                                          {kArtist, artist},
                                          {kAlbum, album},
                                          {kYear, year},
                                          {kComment, comment}});
}

std::string titleArtistImage(std::string_view title, std::string_view artist)
{
    return insertFields(kArtist.offset + kArtist.width, {{kTitle, title}, {kArtist, artist}});
}

Record recordFromImage(std::string_view image, std::uint8_t genre)
{
    Record record{};
    std::copy_n(image.begin(), kRecordSize - 1, record.begin());
    record[kGenreOffset] = genre;
    return record;
}

Record massTagEmptyBlock()
{
    Record block = recordFromImage(tagImage({}, {}, {}, {}, {}), 0xFF);
    block[126] = 0x00;
    return block;
}

Record namesTagEmptyBlock()
{
    return recordFromImage(tagImage({}, {}, {}, {}, {}), 0x00);
}

} // namespace tag::id3v1
