#include "browse/TagEditor.h"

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

WriteResult writeEditorTag(tag::TagFile& file, const std::string& path, bool tagExists, tag::Record fields)
{
    fields.track = 0;
    if (!tagExists) {
        if (!file.open(path, tag::OpenMode::Append))
            return {WriteStatus::OpenFailed, tag::OpenMode::Append, file.errorCode()};
        return closeAfterWrite(file, file.appendRecord(fields.render()));
    }
    if (!file.open(path, tag::OpenMode::Update))
        return {WriteStatus::OpenFailed, tag::OpenMode::Update, file.errorCode()};
    tag::id3v1::Bytes old{};
    if (file.readTail(old) != tag::TagFile::Tail::Tag) {
        // The tag has gone since the file was shown: the record is appended
        // rather than laid over the last 128 bytes of the audio.
        return closeAfterWrite(file, file.appendRecord(fields.render()));
    }
    // A track number that another tagger stored stays where the comment
    // leaves room for it.
    fields.track = tag::id3v1::trackNumber(old);
    const tag::id3v1::Bytes record = fields.render();
    return closeAfterWrite(file, file.writeTagBytes(record, 0, record.size()));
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
