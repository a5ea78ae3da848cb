#include "batch/NamesFromTags.h"
#include "files/Paths.h"

#include "files/FileRename.h"
#include "journal/Journal.h"
#include "tag/Cp1250.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include <algorithm>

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
            return outcome;
        }
        tail = file.readTail(record);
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
        const bool recorded =
            !journal
            || journal->record(journal::RenameChange{
                std::string(oldName), newName, std::string(record.begin(), record.end())});
        if (recorded && files::renameNoReplace(path, folder + newName) == files::RenameResult::Renamed) {
            outcome.reportLine.append(kArrow).append(tag::trimmed(newName));
            outcome.counted = true;
            return outcome;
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
