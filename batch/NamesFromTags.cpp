#include "batch/NamesFromTags.h"
#include "files/Paths.h"

#include "files/FileRename.h"
#include "journal/Journal.h"
#include "tag/Cp1250.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include <algorithm>
#include <cerrno>

namespace batch {

std::string nameFromTag(const tag::Record& fields, const NamesFromTagsSettings& settings)
{
    std::string name = tag::cp1250::toUtf8(fields.artist);
    name.append(" ").append(settings.delimiter).append(" ");
    name.append(tag::cp1250::toUtf8(fields.title));
    name.append(".mp3");
    if (settings.blanksToUnderscores)
        std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    Outcome outcome;
    const std::string_view oldName = files::fileNameOf(path);
    tag::id3v1::Bytes record{};
    tag::TagFile::Tail tail;
    {
        tag::TagFile file;
        if (!file.open(path, tag::OpenMode::Read)) {
            outcome.next = Next::Stop;
            outcome.failedOpen = tag::OpenMode::Read;
            outcome.error = file.errorCode();
            return outcome;
        }
        tail = file.readTail(record);
        if (tail == tag::TagFile::Tail::ReadFailed)
            outcome.error = file.errorCode();
        // The rename happens with the file closed.
    }
    outcome.reportLine.append(tag::trimmed(oldName));
    if (tail == tag::TagFile::Tail::NoTag) {
        outcome.reportLine.append("  ==>  *** NO TAG FOUND *** !");
        return outcome;
    }
    const std::string newName = nameFromTag(tag::Record::parse(record), settings);
    if (tail == tag::TagFile::Tail::Tag && files::isPlainFileName(newName)) {
        const std::string folder(path.substr(0, path.size() - oldName.size()));
        errno = 0;
        const bool recorded =
            !journal
            || journal->record(journal::RenameChange{
                std::string(oldName), newName, std::string(record.begin(), record.end())});
        if (!recorded) {
            outcome.error = errno != 0 ? errno : EIO;
        } else {
            switch (files::renameNoReplace(path, folder + newName)) {
            case files::RenameResult::Renamed:
                outcome.reportLine.append(kArrow).append(tag::trimmed(newName));
                outcome.counted = true;
                return outcome;
            case files::RenameResult::Exists: outcome.error = EEXIST; break;
            case files::RenameResult::Failed: outcome.error = errno != 0 ? errno : EIO; break;
            }
            if (journal)
                journal->recordNotMade();
        }
    }
    outcome.reportLine.append(kFailed);
    return outcome;
}

Job namesFromTagsJob(const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    return {[settings, journal](const std::string& path, std::string_view) {
                return nameFromTagFile(path, settings, journal);
            },
            false, "Renamed ", true};
}

} // namespace batch
