#include "journal/Journal.h"

#include "journal/Format.h"
#include "journal/Names.h"
#include "journal/System.h"

#include "files/FileAccess.h"
#include "files/Paths.h"

#include <algorithm>
#include <ctime>

namespace journal {

using namespace format;
using namespace names;

namespace {

// Older journals of a folder beyond these are removed when a new one begins.
constexpr std::size_t kKept = 100;
// A long run sends its journal to the disk at least this often; a killed
// process loses nothing either way, only a power cut can.
constexpr auto kFlushEvery = std::chrono::seconds(2);
// The journal file grows by at least this much at a time, and by no less
// than this when the disk is nearly full.
constexpr std::size_t kGrowth = std::size_t{1} << 20;
constexpr std::size_t kLeastGrowth = std::size_t{1} << 16;

} // namespace

std::unique_ptr<Writer> Writer::begin(const std::string& state, const std::string& folder, std::string_view what,
                                      std::string* error)
{
    std::unique_ptr<FolderLock> lock = FolderLock::take(state, folder, true, error);
    if (!lock)
        return nullptr;
    return std::unique_ptr<Writer>(new Writer(std::move(lock), folder, std::string(what)));
}

Writer::Writer(std::unique_ptr<FolderLock> lock, std::string folder, std::string what)
    : lock_(std::move(lock))
    , folder_(std::move(folder))
    , what_(std::move(what))
{
}

Writer::~Writer()
{
    if (fd_ < 0)
        return;
    if (map_)
        system::unmap(map_, capacity_);
    // The room reserved but not used goes: a journal closed properly ends at
    // its last record.
    files::cutFile(fd_, static_cast<std::int64_t>(used_));
    system::startWriteBack(fd_);
    files::closeFile(fd_);
}

// Every record is followed by room of at least one byte, so the record a
// killed writer was copying in is told from one cut short on the disk.
bool Writer::reserve(std::size_t more)
{
    if (used_ + more < capacity_)
        return true;
    const std::size_t least = used_ + more + 1;
    if (least > kLargestJournal)
        return false;
    std::size_t capacity = std::min(std::max(capacity_ * 2, least + kGrowth), kLargestJournal);
    if (!system::reserve(fd_, capacity)) {
        // A nearly full disk: as little as will do.
        capacity = std::min((least + kLeastGrowth - 1) / kLeastGrowth * kLeastGrowth, kLargestJournal);
        if (!system::reserve(fd_, capacity))
            return false;
    }
    map_ = system::growMapping(fd_, map_, capacity_, capacity);
    capacity_ = map_ ? capacity : 0;
    return map_ != nullptr;
}

bool Writer::create()
{
    const std::string& dir = lock_->dir();
    // A new change ends what could be redone; the oldest journals make room.
    const std::vector<Named> journals = journalFiles(dir);
    const std::uint64_t next = journals.empty() ? 1 : journals.back().number + 1;
    if (numberName(next).size() > kNumberDigits)
        return false;
    std::size_t kept = 0;
    for (auto it = journals.rbegin(); it != journals.rend(); ++it) {
        const std::string path = dir + "/" + it->name;
        if (it->suffix == Suffix::Undone || ++kept >= kKept) {
            system::removeFile(path);
        } else if (it->suffix == Suffix::Partial) {
            // What its undo took back can no longer be made again.
            if (system::appendTo(path, block(kRedoEndedBlock, {}), -1))
                system::renameFile(path, dir + "/" + numberName(it->number) + std::string(kDone));
        }
    }
    path_ = dir + "/" + numberName(next) + std::string(kDone);
    fd_ = system::createNew(path_);
    if (fd_ < 0) {
        path_.clear();
        return false;
    }
    std::string header;
    putText(header, folder_);
    putText(header, what_);
    putNumber(header, static_cast<std::uint64_t>(std::time(nullptr)), 8);
    used_ = kMagic.size() + header.size() + kBlockFrame;
    const std::string start = std::string(kMagic) + block(kHeaderBlock, header);
    if (files::writeAll(fd_, reinterpret_cast<const unsigned char*>(start.data()), start.size(), 0) != 0) {
        files::closeFile(fd_);
        fd_ = -1;
        system::removeFile(path_);
        path_.clear();
        return false;
    }
    system::startWriteBack(fd_);
    lastFlush_ = std::chrono::steady_clock::now();
    return true;
}

void Writer::complete(RenameChange& rename) const
{
    const std::string path = files::pathInFolder(folder_, rename.from);
    if (!rename.identity)
        rename.identity = files::identityAt(path);
    if (!rename.tail.empty())
        return;
    const int fd = files::openForTag(path, files::Access::Read);
    if (fd < 0)
        return;
    std::int64_t length = 0;
    if (files::regularLength(fd, length) == 0) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(length, 128));
        std::string tail(size, '\0');
        if (files::readAt(fd, tail.data(), size, length - static_cast<std::int64_t>(size))
            == static_cast<long long>(size))
            rename.tail = std::move(tail);
    }
    files::closeFile(fd);
}

bool Writer::record(const Change& change)
{
    if (const auto* tag = std::get_if<TagChange>(&change))
        return recordTag(tag->name, {tag->before.length, tag->before.tail}, {tag->after.length, tag->after.tail});
    if (broken_)
        return false;
    RenameChange rename = std::get<RenameChange>(change);
    complete(rename);
    payload_.clear();
    putText(payload_, rename.from);
    putText(payload_, rename.to);
    putText(payload_, rename.tail);
    if (!rename.identity)
        return append(kRenameBlock);
    putNumber(payload_, rename.identity->device, 8);
    putNumber(payload_, rename.identity->inode, 8);
    return append(kIdentifiedRenameBlock);
}

bool Writer::recordTag(std::string_view name, const FileEndView& before, const FileEndView& after)
{
    if (broken_)
        return false;
    payload_.clear();
    putText(payload_, name);
    putFileEnd(payload_, before);
    if (before.length == after.length && before.tail.size() == after.tail.size()) {
        std::size_t first = 0;
        std::size_t end = after.tail.size();
        while (first < end && before.tail[first] == after.tail[first])
            ++first;
        while (end > first && before.tail[end - 1] == after.tail[end - 1])
            --end;
        putNumber(payload_, first, 4);
        putText(payload_, after.tail.substr(first, end - first));
        return append(kPatchBlock);
    }
    putFileEnd(payload_, after);
    return append(kTagBlock);
}

bool Writer::recordNotMade(std::size_t back)
{
    if (broken_ || fd_ < 0)
        return false;
    payload_.clear();
    if (back == 0)
        return append(kNotMadeBlock);
    putNumber(payload_, back, 4);
    return append(kNotMadeBackBlock);
}

bool Writer::append(unsigned char kind)
{
    if ((fd_ < 0 && !create()) || !reserve(payload_.size() + kBlockFrame)) {
        broken_ = true;
        return false;
    }
    putBlock(map_ + used_, kind, payload_);
    used_ += payload_.size() + kBlockFrame;
    // Without this, the disk could get the first changed file before the
    // journal that holds how to take it back: one wait for each run.
    if (!durable_) {
        durable_ = true;
        if (!system::makeDurable(fd_, lock_->dir())) {
            broken_ = true;
            return false;
        }
        lastFlush_ = std::chrono::steady_clock::now();
    }
    if (++sinceFlush_ >= 64) {
        sinceFlush_ = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFlush_ >= kFlushEvery) {
            system::startWriteBack(fd_);
            lastFlush_ = now;
        }
    }
    return true;
}

} // namespace journal
