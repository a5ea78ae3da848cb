#include "tag/TagFile.h"

#include "files/FileAccess.h"

#include <algorithm>
#include <cerrno>

namespace tag {

using files::appendAll;
using files::closeFile;
using files::cutFile;
using files::openToCut;
using files::positionNow;
using files::readAll;
using files::readOnce;
using files::regularLength;
using files::writeAll;

namespace {

files::Access access(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return files::Access::Read;
    case OpenMode::Append: return files::Access::Append;
    case OpenMode::Update: break;
    }
    return files::Access::Update;
}

constexpr std::int64_t kRecord = static_cast<std::int64_t>(id3v1::kRecordSize);

std::function<void(const std::string&)>& beforeWrite()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void callBeforeWrite(const std::string& path)
{
    if (const auto& hook = beforeWrite())
        hook(path);
}

// 0 when the file ends at `end` in exactly `bytes`, kChangedSinceRead when
// it does not, or the reason the read failed. One read of a byte more than
// is compared tells the length as well: on a regular file a read comes
// short only at the end of the file.
int endsIn(int fd, std::string_view bytes, std::int64_t end)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (end < size)
        return kChangedSinceRead;
    std::string now(bytes.size() + 1, '\0');
    const long long got = readOnce(fd, now.data(), now.size(), end - size);
    if (got < 0)
        return errno;
    return got == size && std::string_view(now.data(), bytes.size()) == bytes ? 0 : kChangedSinceRead;
}

std::string_view asText(const unsigned char* bytes, std::size_t count)
{
    return {reinterpret_cast<const char*>(bytes), count};
}

// After a failed close the descriptor is gone, and with it the place where
// the appended bytes landed: they are taken off only if the file still ends
// in them.
void cutBackByPath(const std::string& path, std::string_view own)
{
    const int fd = openToCut(path);
    if (fd < 0)
        return;
    std::int64_t length = 0;
    if (regularLength(fd, length) == 0 && endsIn(fd, own, length) == 0)
        cutFile(fd, length - static_cast<std::int64_t>(own.size()));
    closeFile(fd);
}

} // namespace

std::string openErrorText(std::string_view path)
{
    std::string text = "Could not open ";
    text += path;
    text += " for write access.";
    text += "\n\n(File attributes set to read-only ?)";
    text += "\n\nPlease ensure that file access is permitted, and refresh the directory";
    return text;
}

namespace testing {

void setBeforeWrite(std::function<void(const std::string& path)> hook)
{
    beforeWrite() = std::move(hook);
}

} // namespace testing

TagFile::~TagFile()
{
    close();
}

bool TagFile::open(const std::string& path, OpenMode mode)
{
    close();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    tagSeen_ = false;
    tailRead_ = false;
    ownTail_.clear();
    error_ = 0;
    lengthAtOpen_ = end_ = appended_ = 0;
    fd_ = files::openForTag(path, access(mode));
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    identity_.reset();
    if (const int refused = regularLength(fd_, lengthAtOpen_, identity_)) {
        closeFile(fd_);
        fd_ = -1;
        error_ = refused;
        return false;
    }
    end_ = lengthAtOpen_;
    return true;
}

std::optional<files::Identity> TagFile::identity() const
{
    if (fd_ < 0)
        return std::nullopt;
    if (identity_)
        return identity_;
    return files::identityOf(fd_);
}

bool TagFile::fail(int error)
{
    if (!failed_)
        error_ = error;
    failed_ = true;
    return false;
}

std::int64_t TagFile::size() const
{
    return isOpen() ? lengthAtOpen_ + appended_ : -1;
}

std::int64_t TagFile::knownEnd()
{
    // Where an append landed is asked of the descriptor only when something
    // needs it, so that an append costs its write alone.
    if (end_ < 0)
        end_ = positionNow(fd_);
    return end_;
}

int TagFile::readApeHeader(std::int64_t end, bool& ape)
{
    ape = false;
    // An APEv2 tag of 131 bytes at the end puts its "APETAGEX" three bytes
    // before the record's place, and its "TAG" where the marker would be:
    // taking it for a record would write into the APE tag. The three bytes
    // in front are read only when the marker is followed by "EX".
    constexpr std::string_view kApeRest = "TAGEX";
    constexpr std::string_view kApeStart = "APE";
    if (end < kRecord + static_cast<std::int64_t>(kApeStart.size())
        || asText(tail_.data(), kApeRest.size()) != kApeRest)
        return 0;
    unsigned char front[3];
    if (const int error = readAll(fd_, front, sizeof front, end - kRecord - static_cast<std::int64_t>(sizeof front)))
        return error;
    ape = asText(front, sizeof front) == kApeStart;
    return 0;
}

TagFile::Tail TagFile::readTail(id3v1::Bytes& record)
{
    tagSeen_ = false;
    tailRead_ = false;
    if (!isOpen())
        return Tail::ReadFailed;
    const std::int64_t end = knownEnd();
    if (end < 0) {
        error_ = errno;
        return Tail::ReadFailed;
    }
    if (end < kRecord)
        return Tail::NoTag;
    if (const int error = readAll(fd_, tail_.data(), tail_.size(), end - kRecord)) {
        error_ = error;
        return Tail::ReadFailed;
    }
    bool ape = false;
    if (id3v1::hasMarker(tail_)) {
        if (const int error = readApeHeader(end, ape)) {
            error_ = error;
            return Tail::ReadFailed;
        }
    }
    record = tail_;
    tailRead_ = true;
    tagSeen_ = id3v1::hasMarker(tail_) && !ape;
    return tagSeen_ ? Tail::Tag : Tail::NoTag;
}

bool TagFile::writeTagBytes(const id3v1::Bytes& record, std::size_t offset, std::size_t count)
{
    if (failed_)
        return false;
    // Append mode never changes a byte that was there before the open.
    if (!isOpen() || mode_ != OpenMode::Update)
        return fail(EBADF);
    if (offset > id3v1::kRecordSize || count > id3v1::kRecordSize - offset)
        return fail(EINVAL);
    if (!tailRead_) {
        // The whole record in the same one read: the write checks every
        // byte it replaces against it.
        id3v1::Bytes read{};
        readTail(read);
    }
    if (!tagSeen_)
        return fail(EINVAL);
    if (count == 0)
        return true;
    callBeforeWrite(path_);
    const std::int64_t end = knownEnd();
    if (end < 0)
        return fail(errno);
    // Nothing is laid over bytes this opening did not read: another program
    // may have appended to the file, cut it or written it anew since.
    if (const int changed = endsIn(fd_, asText(tail_.data(), tail_.size()), end))
        return fail(changed);
    const unsigned char* bytes = record.data() + offset;
    if (const int error = writeAll(fd_, bytes, count, end - kRecord + static_cast<std::int64_t>(offset)))
        return fail(error);
    std::copy(bytes, bytes + count, tail_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool TagFile::appendRecord(const id3v1::Bytes& record)
{
    if (failed_)
        return false;
    if (!isOpen() || mode_ == OpenMode::Read)
        return fail(EBADF);
    // The end of an earlier append is pinned down before this one moves the
    // position: only bytes that lie together can be taken back together.
    const std::int64_t earlierEnd = ownTail_.empty() ? -1 : knownEnd();
    callBeforeWrite(path_);
    std::size_t put = 0;
    const int error = appendAll(fd_, record.data(), record.size(), put);
    if (put > 0) {
        appended_ += static_cast<std::int64_t>(put);
        end_ = -1;
        const std::string_view bytes = asText(record.data(), put);
        if (earlierEnd >= 0 && knownEnd() - static_cast<std::int64_t>(put) == earlierEnd)
            ownTail_.append(bytes);
        else
            ownTail_.assign(bytes);
    }
    if (error) {
        cutBack();
        return fail(error);
    }
    tail_ = record;
    tailRead_ = true;
    tagSeen_ = id3v1::hasMarker(record);
    return true;
}

bool TagFile::expectTail(const id3v1::Bytes& record)
{
    if (!isOpen() || lengthAtOpen_ < kRecord || !id3v1::hasMarker(record))
        return false;
    end_ = lengthAtOpen_;
    tail_ = record;
    tailRead_ = true;
    tagSeen_ = true;
    return true;
}

bool TagFile::readFront(std::string& front)
{
    if (!isOpen() || !tagSeen_)
        return fail(EINVAL);
    const std::int64_t end = knownEnd();
    if (end < 0)
        return fail(errno);
    const std::int64_t count = std::min<std::int64_t>(end - kRecord, kRecord);
    front.assign(static_cast<std::size_t>(count), '\0');
    if (const int error = readAll(fd_, reinterpret_cast<unsigned char*>(front.data()), front.size(), end - kRecord - count))
        return fail(error);
    return true;
}

bool TagFile::cutRecord(std::string_view front)
{
    if (failed_)
        return false;
    if (!isOpen() || mode_ != OpenMode::Update)
        return fail(EBADF);
    if (!tagSeen_)
        return fail(EINVAL);
    callBeforeWrite(path_);
    const std::int64_t end = knownEnd();
    if (end < 0)
        return fail(errno);
    std::string expected(front);
    expected.append(asText(tail_.data(), tail_.size()));
    if (const int changed = endsIn(fd_, expected, end))
        return fail(changed);
    if (!cutFile(fd_, end - kRecord))
        return fail(errno != 0 ? errno : EIO);
    end_ = end - kRecord;
    appended_ -= kRecord;
    tagSeen_ = false;
    tailRead_ = false;
    return true;
}

void TagFile::cutBack()
{
    if (ownTail_.empty())
        return;
    const std::int64_t end = knownEnd();
    const auto own = static_cast<std::int64_t>(ownTail_.size());
    if (end >= 0 && endsIn(fd_, ownTail_, end) == 0 && cutFile(fd_, end - own)) {
        appended_ -= own;
        end_ = end - own;
    }
    ownTail_.clear();
    tailRead_ = false;
    tagSeen_ = false;
}

bool TagFile::close()
{
    if (!isOpen())
        return true;
    bool ok = !failed_;
    if (!ok)
        cutBack();
    const std::string own = std::move(ownTail_);
    ownTail_.clear();
    if (closeFile(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
        if (!own.empty())
            cutBackByPath(path_, own);
    }
    fd_ = -1;
    failed_ = false;
    tagSeen_ = false;
    tailRead_ = false;
    return ok;
}

} // namespace tag
