#include "browse/SingleRename.h"
#include "journal/Journal.h"
#include "files/Paths.h"

#include "browse/TagViewer.h"
#include "tag/Cp1250.h"
#include "tag/Text.h"

namespace browse {

std::string nameFromTag(std::string_view artist, std::string_view title)
{
    std::string name(tag::trimmed(artist));
    name += " - ";
    name += tag::trimmed(title);
    name += ".mp3";
    return name;
}

SingleRenameResult renameAfterTag(const std::string& oldPath, std::string_view folder,
                                  std::string_view artist, std::string_view title, journal::Writer* journal)
{
    const std::string name = nameFromTag(artist, title);
    if (!files::isPlainFileName(name))
        return SingleRenameResult::Refused;
    // File names on this system are UTF-8.
    const std::string newName = tag::cp1250::toUtf8(name);
    const std::string newPath = files::pathInFolder(folder, newName);
    if (journal && !journal->record(journal::RenameChange{std::string(files::fileNameOf(oldPath)), newName, {}}))
        return SingleRenameResult::Failed;
    // The writer adds the file's last bytes and identity to the record.
    const files::RenameResult renamed = files::renameNoReplace(oldPath, newPath);
    if (renamed != files::RenameResult::Renamed && journal)
        journal->recordNotMade();
    switch (renamed) {
    case files::RenameResult::Renamed: return SingleRenameResult::Renamed;
    case files::RenameResult::Exists: return SingleRenameResult::Exists;
    case files::RenameResult::Failed: break;
    }
    return SingleRenameResult::Failed;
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
    result.write = writeEditorTag(file, path, tagExists, fields, writer.get(), track);
    result.rename = renameAfterTag(path, folder, fields.artist, fields.title, writer.get());
    if (result.rename == SingleRenameResult::Renamed)
        result.name = tag::cp1250::toUtf8(nameFromTag(fields.artist, fields.title));
    return result;
}

} // namespace browse
