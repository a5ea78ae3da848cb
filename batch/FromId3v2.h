#pragma once

#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "batch/Run.h"
#include "tag/Record.h"
#include "v2/Id3v2.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace journal {
class Writer;
}

// The run that copies what players show from a file's ID3v2 tag into its
// ID3v1 record, for players and devices that read the record alone. The
// ID3v2 tag is only read: the head of the file, where the audio starts, is
// never written.
namespace batch {

// The run has nothing to set: the files' own ID3v2 tags say it all.
struct FromId3v2Settings {
    bool operator==(const FromId3v2Settings&) const = default;
};

// The ID3v2 values as the record can hold them: Windows-1250 ("?" for a
// character it has no byte for), control characters as blanks, trimmed and
// cut to their fields. A field the tag leaves empty is not set, and the
// record keeps its own.
struct Id3v2Fields {
    tag::Record fields;
    bool title = false, artist = false, album = false, year = false, comment = false;
    // The genre found in the ID3v1 list; not set for a name the list lacks.
    bool genre = false;
    // The tag's track, when the record can hold it (1 to 255).
    bool track = false;
    // Texts cut or with characters replaced, and a genre not in the list.
    std::vector<Warning> warnings;
};

// `commentWidth` is 28 when the record keeps a track behind the comment, else 30.
Id3v2Fields id3v2Fields(const v2::Id3v2Values& tag, std::size_t commentWidth);

// The ID3v1 genre number of an ID3v2 genre: a number ("17", "(17)"), a
// name of the list (also in TagLib's spelling, or in another case), or
// nothing.
std::optional<std::uint8_t> id3v1Genre(std::string_view utf8);

// What the run does to a file whose end it read and whose ID3v2 tag it
// found: the tag's non-empty fields laid over the record (a new record,
// "TAG", blanks and genre 255 under them, for a file without one). A track
// of the ID3v2 tag makes the record ID3v1.1; a track the record has and the
// tag has not is kept, and the comment written is cut to 28 characters so
// that it is. The marker is written as well, as the other runs do. A file
// whose ID3v2 tag gives nothing is left alone, and the plan says why.
FilePlan fromId3v2Plan(const FileRead& read, const std::optional<v2::Id3v2Values>& tag);

// The file is opened for update, as the other runs that write the record:
// one that cannot be opened stops the run with its summary.
inline constexpr tag::OpenMode kFromId3v2Open = tag::OpenMode::Update;
inline constexpr std::string_view kFromId3v2Summary = "Filled tags from ID3v2 in ";
inline constexpr std::string_view kFromId3v2Applied = "  ==>  TAG FILLED FROM ID3v2.";

Outcome fromId3v2File(const std::string& path, journal::Writer* journal = nullptr);
Job fromId3v2Job(const FromId3v2Settings& settings, journal::Writer* journal = nullptr);

} // namespace batch
