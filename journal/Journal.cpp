#include "journal/Journal.h"

#include "journal/System.h"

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
// a whole one. Numbers are little-endian.
constexpr std::string_view kMagic = "ONDRELJ1";
constexpr unsigned char kHeaderBlock = 'H';
constexpr unsigned char kTagBlock = 'T';
// An overwrite, its after given as the bytes that differ from before: most
// runs change one field of a record, and a smaller journal costs less.
constexpr unsigned char kPatchBlock = 'P';
constexpr unsigned char kRenameBlock = 'R';
constexpr std::string_view kDone = ".journal";
constexpr std::string_view kUndone = ".undone";
// Older journals of a folder beyond these are removed when a new one begins.
constexpr std::size_t kKept = 100;
// A long run sends its journal to the disk at least this often; a killed
// process loses nothing either way, only a power cut can.
constexpr auto kFlushEvery = std::chrono::seconds(2);
// The journal file grows by at least this much at a time.
constexpr std::size_t kGrowth = std::size_t{1} << 20;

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

    // The next whole block, or nothing at the end or at a torn block.
    std::optional<std::pair<unsigned char, std::string_view>> block()
    {
        std::uint64_t size = 0;
        std::uint64_t sum = 0;
        if (bytes_.size() - pos_ < 1)
            return std::nullopt;
        const auto kind = static_cast<unsigned char>(bytes_[pos_++]);
        if (!number(size, 4) || bytes_.size() - pos_ < size + 4)
            return std::nullopt;
        const std::string_view payload = bytes_.substr(pos_, size);
        pos_ += size;
        number(sum, 4);
        if (blockChecksum(kind, payload) != sum)
            return std::nullopt;
        return std::make_pair(kind, payload);
    }

    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

struct Named {
    std::uint64_t number;
    std::string name;
    bool undone;
};

// The journal files of one journal folder, by number.
std::vector<Named> journalFiles(const std::string& dir)
{
    std::vector<Named> found;
    for (const std::string& entry : system::namesIn(dir)) {
        const std::string_view name(entry);
        const bool done = name.ends_with(kDone);
        const bool undone = name.ends_with(kUndone);
        if (!done && !undone)
            continue;
        const std::string digits(name.substr(0, name.size() - (done ? kDone : kUndone).size()));
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.push_back({std::strtoull(digits.c_str(), nullptr, 10), std::string(name), undone});
    }
    std::sort(found.begin(), found.end(), [](const Named& a, const Named& b) { return a.number < b.number; });
    return found;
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

std::unique_ptr<Writer> Writer::begin(const std::string& state, const std::string& folder, std::string_view what)
{
    if (state.empty())
        return nullptr;
    return std::unique_ptr<Writer>(new Writer(state, folder, std::string(what)));
}

Writer::Writer(std::string state, std::string folder, std::string what)
    : state_(std::move(state))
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
    // The room reserved but not used goes; a reader stops at it anyway.
    files::cutFile(fd_, static_cast<std::int64_t>(used_));
    system::startWriteBack(fd_);
    files::closeFile(fd_);
}

bool Writer::reserve(std::size_t more)
{
    if (used_ + more <= capacity_)
        return true;
    const std::size_t capacity = std::max(capacity_ * 2, used_ + more + kGrowth);
    map_ = system::growMapping(fd_, map_, capacity_, capacity);
    if (!map_)
        return false;
    capacity_ = capacity;
    return true;
}

bool Writer::create()
{
    const std::string dir = journalFolder(state_, folder_);
    if (!system::makeFolders(dir))
        return false;
    // A new change ends what could be redone; the oldest journals make room.
    std::vector<Named> files = journalFiles(dir);
    std::uint64_t next = files.empty() ? 1 : files.back().number + 1;
    std::size_t kept = 0;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->undone || ++kept >= kKept)
            system::removeFile(dir + "/" + it->name);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%010llu", static_cast<unsigned long long>(next));
    path_ = dir + "/" + name + std::string(kDone);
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

bool Writer::record(const Change& change)
{
    if (const auto* tag = std::get_if<TagChange>(&change))
        return recordTag(tag->name, {tag->before.length, tag->before.tail}, {tag->after.length, tag->after.tail});
    if (broken_)
        return false;
    const auto& rename = std::get<RenameChange>(change);
    payload_.clear();
    putText(payload_, rename.from);
    putText(payload_, rename.to);
    putText(payload_, rename.tail);
    return append(kRenameBlock);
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

bool Writer::append(unsigned char kind)
{
    if ((fd_ < 0 && !create()) || !reserve(payload_.size() + kBlockFrame)) {
        broken_ = true;
        return false;
    }
    putBlock(map_ + used_, kind, payload_);
    used_ += payload_.size() + kBlockFrame;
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

std::optional<Journal> read(const std::string& path)
{
    const std::optional<std::string> whole = system::readWhole(path);
    if (!whole)
        return std::nullopt;
    const std::string& bytes = *whole;
    if (!bytes.starts_with(kMagic))
        return std::nullopt;

    Reader in(std::string_view(bytes).substr(kMagic.size()));
    const auto header = in.block();
    if (!header || header->first != kHeaderBlock)
        return std::nullopt;
    Journal journal;
    journal.path = path;
    journal.undone = path.ends_with(kUndone);
    Reader fields(header->second);
    std::uint64_t time = 0;
    if (!fields.text(journal.folder) || !fields.text(journal.what) || !fields.number(time, 8))
        return std::nullopt;
    journal.time = static_cast<std::int64_t>(time);

    while (const auto entry = in.block()) {
        Reader change(entry->second);
        if (entry->first == kTagBlock) {
            TagChange tag;
            if (!change.text(tag.name) || !readFileEnd(change, tag.before) || !readFileEnd(change, tag.after))
                break;
            journal.changes.emplace_back(std::move(tag));
        } else if (entry->first == kPatchBlock) {
            TagChange tag;
            std::uint64_t first = 0;
            std::string changed;
            if (!change.text(tag.name) || !readFileEnd(change, tag.before) || !change.number(first, 4)
                || !change.text(changed) || first + changed.size() > tag.before.tail.size())
                break;
            tag.after = tag.before;
            tag.after.tail.replace(first, changed.size(), changed);
            journal.changes.emplace_back(std::move(tag));
        } else if (entry->first == kRenameBlock) {
            RenameChange rename;
            if (!change.text(rename.from) || !change.text(rename.to) || !change.text(rename.tail))
                break;
            journal.changes.emplace_back(std::move(rename));
        } else {
            break;
        }
    }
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

} // namespace journal
