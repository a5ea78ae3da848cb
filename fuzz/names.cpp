// The names of the runs: the split of a file name into title and artist
// (tags from names), the bytes that run writes, and the name made from a
// tag (names from tags), including from the fields the first run wrote.

#include "FuzzSupport.h"

#include "batch/NamesFromTags.h"
#include "batch/TagsFromNames.h"
#include "files/Paths.h"
#include "tag/Genres.h"
#include "tag/Id3v1.h"
#include "tag/Text.h"

#include <algorithm>

namespace id3v1 = tag::id3v1;

namespace {

void checkFields(std::string_view fileName, const batch::TagsFromNamesSettings& settings)
{
    const tag::Record split = batch::splitFileName(fileName, settings.delimiter);
    for (const std::string* part : {&split.title, &split.artist}) {
        FUZZ_CHECK(part->size() <= id3v1::kTitle.width);
        FUZZ_CHECK(tag::trimmed(*part) == *part);
    }
    FUZZ_CHECK(split.album.empty() && split.year.empty() && split.comment.empty());
    FUZZ_CHECK(split.genre == tag::kNoGenre && split.track == 0);
    if (settings.delimiter.empty() || fileName.find(settings.delimiter) == std::string_view::npos)
        FUZZ_CHECK(split.artist.empty());

    const tag::Record fields = batch::namesFields(fileName, settings);
    tag::Record expected = split;
    if (settings.underscoresToBlanks) {
        std::replace(expected.title.begin(), expected.title.end(), '_', ' ');
        std::replace(expected.artist.begin(), expected.artist.end(), '_', ' ');
    }
    FUZZ_CHECK(fields == expected);

    // The run writes title and artist and nothing else into a tag that is
    // there; a tag it makes is blank but for them, with no genre.
    const batch::TagPatch patch = batch::namesPatch(fileName, settings);
    const id3v1::Bytes rendered = fields.render();
    for (std::size_t i = 0; i < id3v1::kRecordSize; ++i) {
        const bool named = i >= id3v1::kTitle.offset && i < id3v1::kArtist.offset + id3v1::kArtist.width;
        FUZZ_CHECK(patch.marked[i] == named);
        if (named) {
            FUZZ_CHECK(patch.values[i] == rendered[i]);
            FUZZ_CHECK(patch.created[i] == rendered[i]);
        }
    }
    FUZZ_CHECK(id3v1::hasMarker(patch.created));
    FUZZ_CHECK(std::all_of(patch.created.begin() + id3v1::kAlbum.offset, patch.created.begin() + id3v1::kGenreOffset,
                           [](unsigned char c) { return c == ' '; }));
    FUZZ_CHECK(patch.created[id3v1::kGenreOffset] == tag::kNoGenre);
    FUZZ_CHECK(!patch.keepsTrack);
}

// A tag may hold a "/" and so make a name that leads out of the folder; the
// rename run refuses every name that is not plain before renaming. A name
// it would give a file must be one the file can have.
void checkName(const tag::Record& fields, const batch::NamesFromTagsSettings& settings)
{
    const std::string name = batch::nameFromTag(fields, settings);
    if (files::isPlainFileName(name))
        fuzz::checkNewName(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    // The delimiter edit takes one character: up to four bytes of UTF-8.
    const std::string delimiter(input.text(4));
    const batch::TagsFromNamesSettings split{delimiter, (flags & 1) != 0};
    const batch::NamesFromTagsSettings naming{delimiter, (flags & 2) != 0};
    const std::string_view rest = input.rest();

    checkFields(rest, split);

    // The same bytes as a tag's record, and as the fields the other run
    // wrote from a name.
    id3v1::Bytes bytes{};
    std::copy_n(rest.begin(), std::min(rest.size(), bytes.size()), bytes.begin());
    checkName(tag::Record::parse(bytes), naming);
    checkName(batch::namesFields(rest, split), naming);
    return 0;
}
