/*
 * Looks for tags at both ends of a file and turns an ID3v2 tag into the values shown to the user.
 * The path overload opens the file, the descriptor overload gets its length, and the work is done
 * in the overload that takes both. That one parses the header at the start, reads the whole tag
 * into memory for readFrames, and then searches the tail for an APE tag. id3v2Of takes the same
 * ID3v2 steps on bytes already in memory.
 */
#include "v2/Id3v2.h"

#include "files/FileAccess.h"
#include "v2/Frames.h"

#include <algorithm>
#include <vector>

namespace v2 {

namespace {

// A descriptor closed on every way out.
class Opened {
public:
    explicit Opened(const std::string& path) : fd_(files::openForTag(path, files::Access::Read)) {}
    ~Opened()
    {
        if (fd_ >= 0)
            files::closeFile(fd_);
    }
    // A copy would hold the same descriptor and close it a second time.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

Id3v2Values withHeader(const tag::Id3v2Header& header)
{
    Id3v2Values values;
    values.header = header;
    values.version = "ID3v2." + std::to_string(header.major);
    return values;
}

Id3v2Values readTag(int fd, const tag::Id3v2Header& header, std::uint64_t fileSize)
{
    Id3v2Values values = withHeader(header);
    // Checked before the buffer is allocated, so a faulty size in the header cannot demand a huge
    // one.
    if (header.totalSize() > kMostValueBytes) {
        values.values = Values::TooLarge;
        return values;
    }
    // A tag that says it is longer than the file is read as far as it goes;
    // TagLib reads the frames that are whole.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(header.totalSize(), fileSize)));
    if (files::readAll(fd, bytes.data(), bytes.size(), 0) != 0) {
        values.values = Values::Unreadable;
        return values;
    }
    readFrames(bytes, values);
    return values;
}

void blankControls(std::string& text)
{
    // The cast matters where char is signed: the bytes of "á" (0xC3 0xA1) would be negative, count
    // as below 0x20 and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
}

} // namespace

bool Id3v2Values::empty() const
{
    // Looks at the fields only, so a tag whose values were not read is empty too, though it has a
    // version.
    return title.empty() && artist.empty() && album.empty() && year.empty() && comment.empty() && genre.empty() &&
           track == 0;
}

std::optional<Id3v2Values> id3v2Of(std::span<const std::uint8_t> bytes)
{
    const auto header = tag::parseId3v2Header(bytes);
    if (!header)
        return std::nullopt;
    Id3v2Values values = withHeader(*header);
    if (header->totalSize() > kMostValueBytes)
        values.values = Values::TooLarge;
    else
        readFrames(bytes.first(std::min<std::size_t>(bytes.size(), header->totalSize())), values);
    return values;
}

OtherTags readOtherTags(const std::string& path)
{
    const Opened file(path);
    if (file.fd() < 0)
        return {};
    return readOtherTags(file.fd());
}

OtherTags readOtherTags(int fd)
{
    std::int64_t length = 0;
    if (fd < 0 || files::regularLength(fd, length) != 0)
        return {};
    return readOtherTags(fd, length);
}

OtherTags readOtherTags(int fd, std::int64_t length)
{
    OtherTags found;
    if (fd < 0 || length < 0)
        return found;
    const auto fileSize = static_cast<std::uint64_t>(length);

    std::uint8_t head[tag::kId3v2HeaderSize];
    // A failure here leaves only id3v2 unset; the tail is still tried.
    if (fileSize >= sizeof head && files::readAll(fd, head, sizeof head, 0) == 0)
        if (const auto header = tag::parseId3v2Header(head))
            found.id3v2 = readTag(fd, *header, fileSize);

    std::uint8_t tail[tag::kApeTailSize];
    // With a 160-byte tail, a 1000-byte file is read from offset 840, and a 100-byte file whole
    // from offset 0.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof tail, fileSize));
    const std::span<std::uint8_t> tailBytes(tail, tailSize);
    if (files::readAll(fd, tail, tailSize, length - static_cast<std::int64_t>(tailSize)) == 0)
        found.ape = tag::findApeTag(tailBytes, fileSize);
    return found;
}

std::optional<Id3v2Values> readId3v2(const std::string& path)
{
    return readOtherTags(path).id3v2;
}

std::string summary(const Id3v2Values& values)
{
    std::string line = values.version;
    if (values.values != Values::Read || (values.artist.empty() && values.title.empty()))
        return line;
    line += ": ";
    line += values.artist;
    if (!values.artist.empty() && !values.title.empty())
        line += " \u2013 ";
    line += values.title;
    blankControls(line);
    return line;
}

} // namespace v2
