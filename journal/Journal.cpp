#include "journal/Journal.h"

#include "journal/System.h"

#include "files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace journal {

namespace {

// The format: the magic, then the header as one block, then one block per
// change. A block is its kind, the length of its payload, the payload and a
// checksum of kind and payload, so a block cut short by a crash is told from
// a whole one. Numbers are little-endian. Kinds a reader does not know are
// passed over and counted as unreadable, so a new kind is added beside the
// old ones and old journals read as they always did.
constexpr std::string_view kMagic = "ONDRELJ1";
constexpr unsigned char kHeaderBlock = 'H';
constexpr unsigned char kTagBlock = 'T';
// An overwrite, its after given as the bytes that differ from before: most
// runs change one field of a record, and a smaller journal costs less.
constexpr unsigned char kPatchBlock = 'P';
constexpr unsigned char kRenameBlock = 'R';
// A rename with the identity of the file: from, to, tail, device, inode.
constexpr unsigned char kIdentifiedRenameBlock = 'N';
// The change before it was not made.
constexpr unsigned char kNotMadeBlock = 'C';
// A change further back was not made: as many changes as its number lie
// between it and this block. A run with many files in flight records a
// window's changes before it makes them, and learns only afterwards that
// one of them could not be made.
constexpr unsigned char kNotMadeBackBlock = 'D';
// Changes taken back by an undo, made again by a redo (their numbers), and
// the end of what could be redone: what was taken back stays so.
constexpr unsigned char kTakenBackBlock = 'U';
constexpr unsigned char kMadeAgainBlock = 'A';
constexpr unsigned char kRedoEndedBlock = 'F';
constexpr std::string_view kDone = ".journal";
constexpr std::string_view kPartial = ".partial";
constexpr std::string_view kUndone = ".undone";
// Older journals of a folder beyond these are removed when a new one begins.
constexpr std::size_t kKept = 100;
// A long run sends its journal to the disk at least this often; a killed
// process loses nothing either way, only a power cut can.
constexpr auto kFlushEvery = std::chrono::seconds(2);
// The journal file grows by at least this much at a time, and by no less
// than this when the disk is nearly full.
constexpr std::size_t kGrowth = std::size_t{1} << 20;
constexpr std::size_t kLeastGrowth = std::size_t{1} << 16;
// Journal numbers of more digits are not ours: the next number must still
// fit in 64 bits.
constexpr std::size_t kNumberDigits = 19;

bool knownKind(unsigned char kind)
{
    switch (kind) {
    case kTagBlock:
    case kPatchBlock:
    case kRenameBlock:
    case kIdentifiedRenameBlock:
    case kNotMadeBlock:
    case kNotMadeBackBlock:
    case kTakenBackBlock:
    case kMadeAgainBlock:
    case kRedoEndedBlock: return true;
    default: return false;
    }
}

std::uint32_t checksum(std::string_view bytes, std::uint32_t hash = 2166136261u)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::uint64_t folderKey(std::string_view folder)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : folder) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void putNumber(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putText(std::string& out, std::string_view text)
{
    putNumber(out, text.size(), 4);
    out.append(text);
}

std::uint32_t blockChecksum(unsigned char kind, std::string_view payload)
{
    const char first = static_cast<char>(kind);
    return checksum(payload, checksum(std::string_view(&first, 1)));
}

// Kind, payload length, payload, checksum: 9 bytes around the payload.
constexpr std::size_t kBlockFrame = 9;

void putBlock(char* out, unsigned char kind, std::string_view payload)
{
    std::string head;
    head += static_cast<char>(kind);
    putNumber(head, payload.size(), 4);
    std::memcpy(out, head.data(), head.size());
    // An empty payload may have no bytes to point to at all.
    if (!payload.empty())
        std::memcpy(out + head.size(), payload.data(), payload.size());
    std::string sum;
    putNumber(sum, blockChecksum(kind, payload), 4);
    std::memcpy(out + head.size() + payload.size(), sum.data(), sum.size());
}

std::string block(unsigned char kind, std::string_view payload)
{
    std::string out(payload.size() + kBlockFrame, '\0');
    putBlock(out.data(), kind, payload);
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : bytes_(bytes)
    {
    }

    bool number(std::uint64_t& value, int bytes)
    {
        if (bytes_.size() - pos_ < static_cast<std::size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return true;
    }

    bool text(std::string& value)
    {
        std::uint64_t size = 0;
        if (!number(size, 4) || bytes_.size() - pos_ < size)
            return false;
        value.assign(bytes_.substr(pos_, size));
        pos_ += size;
        return true;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

struct Block {
    unsigned char kind;
    std::string_view payload;
    std::size_t end;
};

std::uint32_t numberAt(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The whole block at `at`, or nothing when it is cut short or its checksum
// does not match.
std::optional<Block> blockAt(std::string_view bytes, std::size_t at)
{
    if (bytes.size() - at < kBlockFrame)
        return std::nullopt;
    const std::size_t size = numberAt(bytes, at + 1);
    if (bytes.size() - at - kBlockFrame < size)
        return std::nullopt;
    const auto kind = static_cast<unsigned char>(bytes[at]);
    const std::string_view payload = bytes.substr(at + 5, size);
    if (numberAt(bytes, at + 5 + size) != blockChecksum(kind, payload))
        return std::nullopt;
    return Block{kind, payload, at + kBlockFrame + size};
}

bool allZero(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// What a killed writer leaves: the file runs on past every record into
// room it had reserved, which holds only zeros, or the block it was copying
// in when it died and zeros after it. A journal closed properly ends at its
// last record, so a record cut short there, or changed, is damage.
bool unfinished(std::string_view bytes, std::size_t at)
{
    if (allZero(bytes.substr(at)))
        return true;
    if (bytes.size() - at < 5)
        return false;
    const std::size_t end = at + kBlockFrame + numberAt(bytes, at + 1);
    return end < bytes.size() && allZero(bytes.substr(end));
}

enum class Suffix { Done, Partial, Undone };

struct Named {
    std::uint64_t number;
    std::string name;
    Suffix suffix;
};

// A journal's number: digits alone, few enough to leave room for the next.
std::optional<std::uint64_t> journalNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > kNumberDigits)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

// The journal files of one journal folder, by number; other names are
// passed over.
std::vector<Named> journalFiles(const std::string& dir)
{
    std::vector<Named> found;
    for (const std::string& entry : system::namesIn(dir)) {
        const std::string_view name(entry);
        for (const auto& [ending, suffix] : {std::pair{kDone, Suffix::Done}, std::pair{kPartial, Suffix::Partial},
                                             std::pair{kUndone, Suffix::Undone}}) {
            if (!name.ends_with(ending))
                continue;
            if (const auto number = journalNumber(name.substr(0, name.size() - ending.size())))
                found.push_back({*number, entry, suffix});
        }
    }
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) { return a.number < b.number; });
    return found;
}

std::string numberName(std::uint64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%010llu", static_cast<unsigned long long>(number));
    return name;
}

std::string_view suffixOf(const std::string& path)
{
    for (const std::string_view ending : {kDone, kPartial, kUndone}) {
        if (std::string_view(path).ends_with(ending))
            return ending;
    }
    return {};
}

void putFileEnd(std::string& out, const FileEndView& end)
{
    putNumber(out, static_cast<std::uint64_t>(end.length), 8);
    putText(out, end.tail);
}

bool readFileEnd(Reader& in, FileEnd& end)
{
    std::uint64_t length = 0;
    if (!in.number(length, 8) || !in.text(end.tail))
        return false;
    end.length = static_cast<std::int64_t>(length);
    return true;
}

} // namespace

std::string journalFolder(const std::string& state, const std::string& folder)
{
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(folderKey(folder)));
    return state + "/" + key;
}

FolderLock::FolderLock(std::string dir, int fd)
    : dir_(std::move(dir))
    , fd_(fd)
{
}

FolderLock::~FolderLock() { system::unlock(fd_); }

std::unique_ptr<FolderLock> FolderLock::take(const std::string& state, const std::string& folder, bool make,
                                             std::string* error)
{
    const auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (!system::isAbsolute(state))
        return fail("There is no folder to keep the journal of the changes in: " + std::string(noStateFolder())
                    + " to an absolute path.");
    std::string dir = journalFolder(state, folder);
    if (!make && !system::isFolder(dir))
        return fail({});
    if (make && !system::makeFolders(dir))
        return fail("The journal folder " + dir + " cannot be made: " + std::strerror(errno) + ".");
    bool busy = false;
    const int fd = system::lock(dir, busy);
    if (fd < 0 && busy)
        return fail("Another run, undo or redo is changing the files of this folder; try again when it has "
                    "finished.");
    if (fd < 0)
        return fail("The journal folder " + dir + " cannot be locked: " + std::strerror(errno) + ".");
    return std::unique_ptr<FolderLock>(new FolderLock(std::move(dir), fd));
}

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
    const std::vector<Named> files = journalFiles(dir);
    const std::uint64_t next = files.empty() ? 1 : files.back().number + 1;
    if (numberName(next).size() > kNumberDigits)
        return false;
    std::size_t kept = 0;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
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
    if (!system::writeAll(fd_, std::string(kMagic) + block(kHeaderBlock, header))) {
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

namespace {

// The change a block records; false when its payload does not read as one.
bool readChange(unsigned char kind, std::string_view payload, Change& out)
{
    Reader change(payload);
    if (kind == kTagBlock) {
        TagChange tag;
        if (!change.text(tag.name) || !readFileEnd(change, tag.before) || !readFileEnd(change, tag.after))
            return false;
        out = std::move(tag);
    } else if (kind == kPatchBlock) {
        TagChange tag;
        std::uint64_t first = 0;
        std::string changed;
        if (!change.text(tag.name) || !readFileEnd(change, tag.before) || !change.number(first, 4)
            || !change.text(changed) || first + changed.size() > tag.before.tail.size())
            return false;
        tag.after = tag.before;
        tag.after.tail.replace(first, changed.size(), changed);
        out = std::move(tag);
    } else {
        RenameChange rename;
        if (!change.text(rename.from) || !change.text(rename.to) || !change.text(rename.tail))
            return false;
        if (kind == kIdentifiedRenameBlock) {
            files::Identity identity;
            if (!change.number(identity.device, 8) || !change.number(identity.inode, 8))
                return false;
            rename.identity = identity;
        }
        out = std::move(rename);
    }
    return change.atEnd();
}

// Marks changes `from` as `to`; false when a number is not one of a change.
bool readMarks(std::string_view payload, std::vector<Standing>& standing, Standing from, Standing to)
{
    Reader marks(payload);
    std::uint64_t count = 0;
    if (!marks.number(count, 4) || count != (payload.size() - 4) / 4 || payload.size() % 4 != 0)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t index = 0;
        marks.number(index, 4);
        if (index >= standing.size())
            return false;
        if (standing[index] == from)
            standing[index] = to;
    }
    return true;
}

} // namespace

std::optional<Journal> read(const std::string& path)
{
    const std::optional<std::string> whole = system::readWhole(path, kLargestJournal);
    if (!whole)
        return std::nullopt;
    const std::string_view bytes = *whole;
    if (!bytes.starts_with(kMagic))
        return std::nullopt;

    const auto header = blockAt(bytes, kMagic.size());
    if (!header || header->kind != kHeaderBlock)
        return std::nullopt;
    Journal journal;
    journal.path = path;
    journal.undone = path.ends_with(kUndone);
    Reader fields(header->payload);
    std::uint64_t time = 0;
    if (!fields.text(journal.folder) || !fields.text(journal.what) || !fields.number(time, 8))
        return std::nullopt;
    journal.time = static_cast<std::int64_t>(time);

    bool marked = false;
    journal.length = static_cast<std::int64_t>(bytes.size());
    std::size_t at = header->end;
    while (at < bytes.size()) {
        const auto found = blockAt(bytes, at);
        if (!found) {
            if (unfinished(bytes, at)) {
                journal.length = static_cast<std::int64_t>(at);
                journal.unfinished = true;
                break;
            }
            // Damage: the count goes up once for the stretch, and reading
            // goes on at the next whole block.
            ++journal.unreadable;
            std::size_t next = at + 1;
            while (next < bytes.size()
                   && (!knownKind(static_cast<unsigned char>(bytes[next])) || !blockAt(bytes, next)))
                ++next;
            at = next;
            continue;
        }
        at = found->end;
        bool ok = true;
        switch (found->kind) {
        case kTagBlock:
        case kPatchBlock:
        case kRenameBlock:
        case kIdentifiedRenameBlock: {
            Change change;
            ok = readChange(found->kind, found->payload, change);
            if (ok) {
                journal.changes.push_back(std::move(change));
                journal.standing.push_back(Standing::InForce);
            }
            break;
        }
        case kNotMadeBlock:
            ok = found->payload.empty() && !journal.changes.empty();
            if (ok) {
                journal.changes.pop_back();
                journal.standing.pop_back();
            }
            break;
        case kNotMadeBackBlock: {
            const std::size_t back = found->payload.size() == 4 ? numberAt(found->payload, 0) : journal.changes.size();
            ok = back < journal.changes.size();
            if (ok) {
                const auto at = static_cast<std::ptrdiff_t>(journal.changes.size() - 1 - back);
                journal.changes.erase(journal.changes.begin() + at);
                journal.standing.erase(journal.standing.begin() + at);
            }
            break;
        }
        case kTakenBackBlock:
            marked = true;
            ok = readMarks(found->payload, journal.standing, Standing::InForce, Standing::TakenBack);
            break;
        case kMadeAgainBlock:
            marked = true;
            ok = readMarks(found->payload, journal.standing, Standing::TakenBack, Standing::InForce);
            break;
        case kRedoEndedBlock:
            marked = true;
            for (Standing& standing : journal.standing) {
                if (standing == Standing::TakenBack)
                    standing = Standing::Dropped;
            }
            break;
        default: ok = false; break;
        }
        if (!ok)
            ++journal.unreadable;
    }
    // Journals taken back whole carried no marks before marks were kept.
    if (journal.undone && !marked)
        journal.standing.assign(journal.changes.size(), Standing::TakenBack);
    return journal;
}

std::vector<std::string> list(const std::string& state, const std::string& folder)
{
    const std::string dir = journalFolder(state, folder);
    std::vector<std::string> paths;
    for (const Named& file : journalFiles(dir))
        paths.push_back(dir + "/" + file.name);
    return paths;
}

bool mark(Journal& journal, const std::vector<std::size_t>& changes, bool back)
{
    if (!changes.empty()) {
        std::string payload;
        putNumber(payload, changes.size(), 4);
        for (const std::size_t index : changes) {
            putNumber(payload, index, 4);
            Standing& standing = journal.standing[index];
            if (standing == (back ? Standing::InForce : Standing::TakenBack))
                standing = back ? Standing::TakenBack : Standing::InForce;
        }
        if (!system::appendTo(journal.path, block(back ? kTakenBackBlock : kMadeAgainBlock, payload), journal.length))
            return false;
        journal.length += static_cast<std::int64_t>(payload.size() + kBlockFrame);
    }
    const auto count = [&](Standing which) {
        return std::count(journal.standing.begin(), journal.standing.end(), which);
    };
    const std::string_view suffix = count(Standing::InForce) == 0 ? kUndone
                                    : count(Standing::TakenBack) > 0 ? kPartial
                                                                     : kDone;
    const std::string_view now = suffixOf(journal.path);
    if (now == suffix)
        return true;
    const std::string marked = journal.path.substr(0, journal.path.size() - now.size()) + std::string(suffix);
    if (!system::renameFile(journal.path, marked))
        return false;
    journal.path = marked;
    journal.undone = suffix == kUndone;
    return true;
}

} // namespace journal
