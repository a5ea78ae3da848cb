/*
 * Rebuilds a journal in memory from the bytes of its file. The magic and the header block must be
 * read first; without them there is no journal at all. The blocks after them are replayed in file
 * order: a change block adds a change, later blocks drop one or alter its standing, so the result
 * is the state after the last block. Damage past the header is counted rather than fatal, which
 * lets an undo still use the changes that could be read.
 */
#include "journal/Journal.h"

#include "journal/Format.h"
#include "journal/Marks.h"
#include "journal/Names.h"
#include "journal/System.h"

namespace journal {

using namespace format;

namespace {

// The change a block records; false when its payload does not read as one.
bool readChange(unsigned char kind, std::string_view payload, Change& out)
{
    Fields change(payload);
    if (kind == kTagBlock) {
        TagChange tag;
        if (!change.text(tag.name) || !readFileEnd(change, tag.before) || !readFileEnd(change, tag.after))
            return false;
        out = std::move(tag);
    } else if (kind == kPatchBlock) {
        TagChange tag;
        std::uint64_t first = 0;
        std::string changed;
        // The patch must lie inside the tail as it was before: with a tail of 128 bytes, 30 bytes
        // at 100 are refused, since 130 > 128. That keeps the replace below from changing the
        // tail's length.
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
        // The same three texts as a plain rename, then device and inode. Without them the identity
        // stays empty, and undo tells the file by its last bytes alone.
        if (kind == kIdentifiedRenameBlock) {
            files::Identity identity;
            if (!change.number(identity.device, 8) || !change.number(identity.inode, 8))
                return false;
            rename.identity = identity;
        }
        out = std::move(rename);
    }
    // Bytes left over make the block unreadable, even though `out` is already filled; the caller
    // drops it then.
    return change.atEnd();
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
    journal.undone = path.ends_with(names::kUndone);
    Fields fields(header->payload);
    std::uint64_t time = 0;
    if (!fields.text(journal.folder) || !fields.text(journal.what) || !fields.number(time, 8))
        return std::nullopt;
    journal.time = static_cast<std::int64_t>(time);

    bool marked = false;
    // The whole file counts, unless an unfinished block at the end shortens this to where that
    // block starts.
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
            // Starting one byte on guarantees progress even when the damage is a single byte.
            std::size_t next = at + 1;
            while (next < bytes.size()
                   && (!knownKind(static_cast<unsigned char>(bytes[next])) || !blockAt(bytes, next)))
                ++next;
            at = next;
            continue;
        }
        // Moved on before the content is judged, so a whole block with a bad payload costs only
        // itself.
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
                // Changes and standings share their index, so each is added and removed together
                // with the other.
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
            // Counted from the newest change: with 5 changes, 1 means index 3. A payload of
            // another size gives the count itself, which the next check refuses.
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
            // Set even if the marks turn out unreadable, so the file's name no longer decides the
            // standings at the end.
            marked = true;
            ok = marks::apply(found->payload, journal.standing, Standing::InForce, Standing::TakenBack);
            break;
        case kMadeAgainBlock:
            marked = true;
            ok = marks::apply(found->payload, journal.standing, Standing::TakenBack, Standing::InForce);
            break;
        case kRedoEndedBlock:
            marked = true;
            marks::endRedo(journal.standing);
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

} // namespace journal
