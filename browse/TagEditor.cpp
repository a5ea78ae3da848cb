#include "browse/TagEditor.h"

#include "tag/Genres.h"
#include "tag/Id3v1.h"

#include <cstring>

namespace browse {

namespace {

WriteResult closeAfterWrite(tag::TagFile& file, bool written)
{
    const bool closed = file.close();
    if (written && closed)
        return {};
    return {WriteStatus::WriteFailed, file.mode(), file.errorCode()};
}

} // namespace

WriteResult writeEditorTag(tag::TagFile& file, const std::string& path, bool tagExists,
                           const EditorFields& fields)
{
    namespace id3v1 = tag::id3v1;
    const id3v1::Record record = id3v1::recordFromImage(
        id3v1::tagImage(fields.title, fields.artist, fields.album, fields.year, fields.comment),
        tag::genreNumber(fields.genre));

    if (!tagExists) {
        if (!file.open(path, tag::OpenMode::Append))
            return {WriteStatus::OpenFailed, tag::OpenMode::Append, file.errorCode()};
        return closeAfterWrite(file, file.appendRecord(record));
    }
    if (!file.open(path, tag::OpenMode::Update))
        return {WriteStatus::OpenFailed, tag::OpenMode::Update, file.errorCode()};
    // The tag may have gone since the file was shown: then the record is
    // appended rather than laid over the last 128 bytes of the audio.
    const bool written = file.hasTag() ? file.writeTagBytes(record, 0, record.size()) : file.appendRecord(record);
    return closeAfterWrite(file, written);
}

std::string writeErrorText(const std::string& path, int error)
{
    std::string text = "Could not write the tag of ";
    text += path;
    text += ".";
    if (error == tag::kChangedSinceRead) {
        text += "\n\n(Another program changed the file since it was read; nothing was written.)";
    } else if (error != 0) {
        text += "\n\n(";
        text += std::strerror(error);
        text += ")";
    }
    text += "\n\nPlease ensure that the disk has free space and file access is permitted, and write the tag again";
    return text;
}

} // namespace browse
