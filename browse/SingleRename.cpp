/*
 * Renames one MP3 file inside its folder, either to a name built from artist and title or to a
 * name handed in ready-made. Both ways end in renameRecorded, which writes the change to the
 * journal before touching the file and tells the journal when the rename was not made. renameFile
 * and saveAndRename begin a journal first and return early when that leaves an error text.
 * saveAndRename passes one writer to both the tag write and the rename, so the two land in the
 * same journal.
 */
#include "browse/SingleRename.h"
#include "journal/Journal.h"
#include "files/Paths.h"

#include "browse/Listing.h"
#include "browse/TagViewer.h"
#include "tag/Cp1250.h"
#include "tag/Text.h"

#include <cerrno>
#include <cstring>

namespace browse {

std::string nameFromTag(std::string_view artist, std::string_view title)
{
    // Never empty, even for a file without values: two empty texts give " - .mp3".
    std::string name(tag::trimmed(artist));
    name += " - ";
    name += tag::trimmed(title);
    name += ".mp3";
    return name;
}

namespace {

// The rename itself, inside the folder of oldPath, recorded first.
SingleRenameResult renameRecorded(const std::string& oldPath, std::string_view folder, const std::string& newName,
                                  journal::Writer* journal, int* error)
{
    if (error)
        *error = 0;
    const std::string newPath = files::pathInFolder(folder, newName);
    // A null journal skips the recording and the rename goes on. A record that fails ends the work
    // here with *error still 0, so renameFailureText falls to its last sentence.
    if (journal && !journal->record(journal::RenameChange{std::string(files::fileNameOf(oldPath)), newName, {}}))
        return SingleRenameResult::Failed;
    // The writer adds the file's last bytes and identity to the record.
    const files::RenameResult renamed = files::renameNoReplace(oldPath, newPath);
    // Taken before the journal's own calls can change it.
    const int reason = errno;
    // The record was made ahead of the attempt, so Exists and Failed both have to be reported
    // back, or the journal would go on listing a rename that did not take place.
    if (renamed != files::RenameResult::Renamed && journal)
        journal->recordNotMade();
    switch (renamed) {
    case files::RenameResult::Renamed: return SingleRenameResult::Renamed;
    case files::RenameResult::Exists: return SingleRenameResult::Exists;
    case files::RenameResult::Failed: break;
    }
    if (error)
        *error = reason;
    return SingleRenameResult::Failed;
}

} // namespace

SingleRenameResult renameAfterTag(const std::string& oldPath, std::string_view folder,
                                  std::string_view artist, std::string_view title, journal::Writer* journal,
                                  int* error)
{
    if (error)
        *error = 0;
    const std::string name = nameFromTag(artist, title);
    // Tested before anything is recorded: an artist "AC/DC" ends here as Refused, since its slash
    // would point into another folder.
    if (!files::isPlainFileName(name))
        return SingleRenameResult::Refused;
    // File names on this system are UTF-8.
    return renameRecorded(oldPath, folder, tag::cp1250::toUtf8(name), journal, error);
}

NameChangeResult renameFile(const std::string& state, const std::string& folder, const std::string& name,
                            const std::string& newName)
{
    NameChangeResult result;
    // The two dot names hold no separator, yet they stand for folders, so they are tested by
    // themselves.
    if (newName.empty() || newName == "." || newName == ".." || !files::isPlainFileName(newName)) {
        result.rename = SingleRenameResult::Refused;
        return result;
    }
    if (!isMp3Name(newName)) {
        result.rename = SingleRenameResult::NotMp3;
        return result;
    }
    std::string journalFolder;
    const std::unique_ptr<journal::Writer> writer =
        beginEditorJournal(state, folder, kFileRenamedJournal, journalFolder, result.journalError);
    // The rename result keeps its default of Failed here, so a caller has to look at journalError
    // first.
    if (!result.journalError.empty())
        return result;
    result.rename = renameRecorded(files::pathInFolder(folder, name), folder, newName, writer.get(), &result.error);
    return result;
}

std::string renameFailureText(SingleRenameResult result, int error)
{
    switch (result) {
    case SingleRenameResult::Renamed: return {};
    case SingleRenameResult::Exists: return "Another file already has that name; both files keep their names.";
    case SingleRenameResult::Refused:
        return "That cannot be a file's name: it is empty, or holds a \"/\", \"\\\", \":\" or a null character.";
    case SingleRenameResult::NotMp3: return "The name must end in \".mp3\", or the file would leave the list.";
    case SingleRenameResult::Failed: break;
    }
    // With 0 there is no system reason to quote, and strerror would only describe a success.
    if (error > 0)
        return std::string("The system refused: ") + std::strerror(error) + ".";
    return "The system refused, or the rename could not be recorded for undo.";
}

SaveAndRenameResult saveAndRename(const std::string& state, const std::string& folder, const std::string& name,
                                  bool tagExists, const tag::Record& fields, TrackWrite track)
{
    SaveAndRenameResult result;
    result.name = name;
    const std::unique_ptr<journal::Writer> writer =
        beginEditorJournal(state, folder, kTagRenamedJournal, result.journalFolder, result.journalError);
    if (!result.journalError.empty())
        return result;
    const std::string path = files::pathInFolder(folder, name);
    tag::TagFile file;
    // The tag is written first because path still holds the old name, which stops being valid once
    // the rename succeeds.
    result.write = writeEditorTag(file, path, tagExists, fields, writer.get(), track);
    result.wantedName = tag::cp1250::toUtf8(nameFromTag(fields.artist, fields.title));
    result.rename = renameAfterTag(path, folder, fields.artist, fields.title, writer.get(), &result.renameError);
    if (result.rename == SingleRenameResult::Renamed)
        result.name = tag::cp1250::toUtf8(nameFromTag(fields.artist, fields.title));
    return result;
}

} // namespace browse
