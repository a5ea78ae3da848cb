#include "v2/Frames.h"

#include <taglib/id3v1genres.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfile.h>

namespace v2 {

namespace {

// TagLib reads an ID3v2 tag from a File at an offset. This one is the tag's
// bytes held in memory and nothing else: TagLib sees no audio, so it cannot
// scan it, and no file is opened a second time.
class TagBytes final : public TagLib::File {
public:
    explicit TagBytes(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

std::string utf8(const TagLib::String& text)
{
    return text.to8Bit(true);
}

} // namespace

void readFrames(std::span<const std::uint8_t> tagBytes, Id3v2Values& values)
{
    TagLib::ByteVector bytes(reinterpret_cast<const char*>(tagBytes.data()),
                             static_cast<unsigned int>(tagBytes.size()));
    TagLib::ByteVectorStream stream(bytes);
    TagBytes file(&stream);
    if (!file.isValid()) {
        values.values = Values::Unreadable;
        return;
    }
    const TagLib::ID3v2::Tag tag(&file, 0);
    values.title = utf8(tag.title());
    values.artist = utf8(tag.artist());
    values.album = utf8(tag.album());
    values.comment = utf8(tag.comment());
    values.genre = utf8(tag.genre());
    values.year = tag.year() == 0 ? std::string() : std::to_string(tag.year());
    values.track = tag.track();
    values.values = Values::Read;
}

bool readsValues()
{
    return true;
}

std::uint8_t taglibGenreNumber(std::string_view name)
{
    const int number = TagLib::ID3v1::genreIndex(TagLib::String(std::string(name), TagLib::String::UTF8));
    return number >= 0 && number < 255 ? static_cast<std::uint8_t>(number) : std::uint8_t{255};
}

} // namespace v2
