#include "browse/TagEditor.h"

#include "tag/Genres.h"
#include "tag/Id3v1.h"

#include <cstring>
#include <string_view>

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

    if (tagExists) {
        if (!file.open(path, tag::OpenMode::Update))
            return {WriteStatus::OpenFailed, tag::OpenMode::Update, file.errorCode()};
        if (file.hasTag()) {
            const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
            const bool written = file.writeTagBytes(bytes, 0, record.size());
            return closeAfterWrite(file, written);
        }
        // The tag has gone since the file was shown. Append in a mode whose
        // failure is cut back off the file, as for a file that never had one.
        file.close();
    }
    if (!file.open(path, tag::OpenMode::Append))
        return {WriteStatus::OpenFailed, tag::OpenMode::Append, file.errorCode()};
    const bool written = file.appendRecord(record);
    return closeAfterWrite(file, written);
}

std::string writeErrorText(const std::string& path, int error)
{
    std::string text = "Could not write the tag of ";
    text += path;
    text += ".";
    if (error != 0) {
        text += "\n\n(";
        text += std::strerror(error);
        text += ")";
    }
    text += "\n\nPlease ensure that the disk has free space and file access is permitted, and write the tag again";
    return text;
}

} // namespace browse
