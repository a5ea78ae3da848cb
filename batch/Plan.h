#pragma once

#include "tag/Id3v1.h"
#include "tag/TagFile.h"

#include <string>
#include <utility>
#include <vector>

// A per-file step decides before it acts: what it read, what it will leave
// in the file and what the user loses by it are a value, the plan. The run
// applies plans and the preview describes the same plans, so the two cannot
// disagree on a file.
namespace batch {

// What a step found in a file before deciding.
struct FileRead {
    enum class Kind {
        Tag,        // the file ends in a record, in `record`
        NoTag,      // it does not, or it is shorter than a record
        Unreadable, // its end could not be read; `error` says why
        OpenFailed, // it could not be opened at all: the run stops there
    };
    Kind kind = Kind::Unreadable;
    tag::id3v1::Bytes record{};
    int error = 0;

    bool operator==(const FileRead&) const = default;
};

// Opens the file in `mode` (the mode the run opens it in, also for a
// preview: a file the run could not open stops the preview at the same
// place) and reads its end. The file stays open for the run to write.
FileRead readForPlan(tag::TagFile& file, const std::string& path, tag::OpenMode mode);

// The fields a warning can concern.
enum class Part { None, Title, Artist, Album, Year, Comment, Genre, Track };

// What a plan loses or cannot do, one kind a case; the preview words them.
enum class Loss {
    FieldEmptied,      // a field that held text becomes empty
    TextCut,           // a text longer than its field is cut to 30 characters
    CharacterReplaced, // a character Windows-1250 cannot hold becomes "?"
    TrackOverwritten,  // an ID3v1.1 track number is lost
    TrackNoRoom,       // a track to be set is not: the comment is longer than 28 characters
    NoDelimiter,       // the name has no delimiter: all of it is the title
    NameTaken,         // another file has the new name: this file is not renamed
    NameImpossible,    // the new name cannot be a file name: this file is not renamed
    ArtistEmpty,       // the new name has an empty artist
    TitleEmpty,        // the new name has an empty title
    OpenFailed,        // the file cannot be opened: the run stops here
    TitleLongerInName, // the title in the old name is longer than in the tag
    NumberDropped,     // the number in front of the old name is dropped
    GenreNotInList,    // the ID3v2 genre has no ID3v1 number: the genre stays
    Id3v2Differs,      // the file's ID3v2 tag holds another value: players keep showing it
};

struct Warning {
    Warning() = default;
    Warning(Loss what, Part about = Part::None, std::string text = {})
        : loss(what)
        , part(about)
        , whole(std::move(text))
    {
    }

    Loss loss = Loss::FieldEmptied;
    Part part = Part::None;
    // TextCut: the whole text, in Windows-1250, before the cut.
    // GenreNotInList, Id3v2Differs: the ID3v2 tag's value, in Windows-1250.
    // NameImpossible: why Windows refuses a name that has no delimiter and
    // fits its length ("a \"?\""), in UTF-8; empty for the others.
    std::string whole;

    bool operator==(const Warning&) const = default;
};

// Why a file is neither changed nor failed nor stops the run, where that
// is more than "nothing to change".
enum class LeftAlone {
    No,
    NoId3v2,      // the file has no ID3v2 tag to fill from
    Id3v2Empty,   // its tag holds none of the record's fields
    Id3v2NotRead, // its values could not be read
    Id3v2Unfit,   // it holds values, but none the record can take
};

// What the run does to a file, decided or done.
enum class Status {
    Done,      // written or renamed
    Unchanged, // nothing to write: the file holds the result already, or has no tag to name it by
    Failed,    // this file is not done; the run goes on
    Stopped,   // the run ends at this file
};

struct FilePlan {
    FileRead read;
    Status status = Status::Failed;
    // Whether the run's summary counts the file.
    bool counted = false;
    // Tag runs: the record the file ends in afterwards (appended when it had
    // no tag). Renames: empty.
    tag::id3v1::Bytes after{};
    // Tag runs: the record is cut off the file, which then ends where it
    // began.
    bool cut = false;
    // Renames: the name made from the tag.
    std::string newName;
    LeftAlone leftAlone = LeftAlone::No;
    std::vector<Warning> warnings;

    bool operator==(const FilePlan&) const = default;
    bool warns(Loss loss) const;
};

// The plan of a file that could not be opened: the run stops there.
FilePlan stoppedPlan(const FileRead& read);

// The plan of a tag run that leaves `after` as the file's record: Done when
// a byte changes, Unchanged otherwise, and the fields emptied and the track
// number lost as warnings. A file whose end cannot be read fails.
FilePlan tagPlan(const FileRead& read, const tag::id3v1::Bytes& after);

} // namespace batch
