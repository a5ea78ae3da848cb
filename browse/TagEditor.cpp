/*
 * Writes the editor's fields into an MP3 file as one record, after the journal has been given the
 * old and the new state. saveTag begins a journal and hands its writer to writeEditorTag, which
 * chooses between appending a record and overwriting the one at the file's end. Either way the
 * file is closed again on each path that opened it. A failure comes back as a status, the open
 * mode and an error number, which writeErrorText turns into the user's text.
 */
#include "browse/TagEditor.h"

#include "files/Paths.h"
#include "journal/Journal.h"

#include <cstring>
#include <system_error>

namespace browse {

namespace {

// The file is closed whether or not the write went through, and a failing close counts as a failed
// write, since a system may report a delayed write error only then.
WriteResult closeAfterWrite(tag::TagFile& file, bool written)
{
    const bool closed = file.close();
    if (written && closed)
        return {};
    return {WriteStatus::WriteFailed, file.mode(), file.errorCode()};
}

// Records the change before it is made; a change that cannot be recorded
// is not made.
bool recorded(journal::Writer* journal, const std::string& path, const tag::TagFile& file,
              std::string_view before, const tag::id3v1::Bytes& after, bool appends)
{
    // Having no journal counts as recorded, so the write goes on without one.
    if (!journal)
        return true;
    // Taken before the write, as the later length is worked out from it: appending 128 bytes to a
    // file of 1,000,000 records 1,000,000 and 1,000,128, while overwriting records the same length
    // twice.
    const std::int64_t length = file.size();
    const std::string_view record(reinterpret_cast<const char*>(after.data()), after.size());
    return journal->recordTag(files::fileNameOf(path), {length, before},
                              {length + (appends ? static_cast<std::int64_t>(after.size()) : 0), record});
}

WriteResult appendAfterRecording(tag::TagFile& file, const std::string& path, const tag::id3v1::Bytes& record,
                                 journal::Writer* journal)
{
    // The empty text for the earlier state says that there was no tag to bring back.
    if (!recorded(journal, path, file, {}, record, true)) {
        file.close();
        return {WriteStatus::WriteFailed, file.mode(), kNotJournalled};
    }
    return closeAfterWrite(file, file.appendRecord(record));
}

} // namespace

WriteResult writeEditorTag(tag::TagFile& file, const std::string& path, bool tagExists, tag::Record fields,
                           journal::Writer* journal, TrackWrite track)
{
    // Whatever track the caller left in the fields is dropped here. An appended record then has
    // none, and an overwritten one gets it back from the old record below.
    if (track == TrackWrite::KeepFile)
        fields.track = 0;
    if (!tagExists) {
        if (!file.open(path, tag::OpenMode::Append))
            return {WriteStatus::OpenFailed, tag::OpenMode::Append, file.errorCode()};
        return appendAfterRecording(file, path, fields.render(), journal);
    }
    if (!file.open(path, tag::OpenMode::Update))
        return {WriteStatus::OpenFailed, tag::OpenMode::Update, file.errorCode()};
    tag::id3v1::Bytes old{};
    if (file.readTail(old) != tag::TagFile::Tail::Tag) {
        // The tag has gone since the file was shown: the record is appended
        // rather than laid over the last 128 bytes of the audio.
        return appendAfterRecording(file, path, fields.render(), journal);
    }
    // A track number that another tagger stored, and the user left alone,
    // stays where the comment leaves room for it.
    if (track == TrackWrite::KeepFile)
        fields.track = tag::id3v1::trackNumber(old);
    // Rendered only after the track is settled, because these same bytes go into the journal and
    // into the file.
    const tag::id3v1::Bytes record = fields.render();
    const std::string_view before(reinterpret_cast<const char*>(old.data()), old.size());
    if (!recorded(journal, path, file, before, record, false)) {
        file.close();
        return {WriteStatus::WriteFailed, tag::OpenMode::Update, kNotJournalled};
    }
    // The whole record is replaced, even when a single field changed.
    return closeAfterWrite(file, file.writeTagBytes(record, 0, record.size()));
}

std::unique_ptr<journal::Writer> beginEditorJournal(const std::string& state, const std::string& folder,
                                                    std::string_view what, std::string& journalFolder,
                                                    std::string& error)
{
    error.clear();
    // Set before the journal is begun, so that the caller can name the folder when beginning
    // fails.
    journalFolder = state.empty() ? std::string() : journal::journalFolder(state, folder);
    std::unique_ptr<journal::Writer> writer = journal::Writer::begin(state, folder, what, &error);
    // Callers test the error text alone, so a missing writer must never come back with an empty
    // one.
    if (!writer && error.empty())
        error = "The journal could not be begun.";
    return writer;
}

SaveResult saveTag(const std::string& state, const std::string& folder, const std::string& name, bool tagExists,
                   const tag::Record& fields, TrackWrite track)
{
    SaveResult result;
    // Here tagExists picks just the journal's title. If the tag has gone meanwhile, writeEditorTag
    // appends a record under the title "Tag written".
    const std::unique_ptr<journal::Writer> writer = beginEditorJournal(
        state, folder, tagExists ? kTagWrittenJournal : kTagCreatedJournal, result.journalFolder, result.journalError);
    if (!result.journalError.empty())
        return result;
    tag::TagFile file;
    result.write = writeEditorTag(file, files::pathInFolder(folder, name), tagExists, fields, writer.get(), track);
    return result;
}

std::string writeErrorText(const std::string& path, int error)
{
    std::string text = "Could not write the tag of ";
    text += path;
    text += ".";
    // The program's own codes are tested ahead of strerror, which knows only the system's numbers.
    // An error of 0 adds no reason to the text.
    if (error == tag::kChangedSinceRead) {
        text += "\n\n(Another program changed the file since it was read; nothing was written.)";
    } else if (error == kNotJournalled) {
        text += "\n\n(The change could not be recorded for undo; nothing was written.)";
    } else if (error != 0) {
        text += "\n\n(";
        text += std::strerror(error);
        text += ")";
    }
    text += "\n\nPlease ensure that the disk has free space and file access is permitted, and write the tag again";
    return text;
}

} // namespace browse
