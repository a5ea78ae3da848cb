/*
 * Keeps where the changes of a journal stand, in memory and in its file. mark() moves the
 * standings, appends a block listing the changes, then renames the file to match; apply() puts
 * such a block's payload onto a vector of standings. Both rely on one layout, a count and then
 * that many indexes of four bytes each, so they must change together.
 */
#include "journal/Marks.h"

#include "journal/Format.h"
#include "journal/Names.h"
#include "journal/System.h"

#include <algorithm>

namespace journal {

using namespace format;
using namespace names;

namespace marks {

bool apply(std::string_view payload, std::vector<Standing>& standing, Standing from, Standing to)
{
    Fields marks(payload);
    // A payload of 12 bytes must hold the count 2.
    std::uint64_t count = 0;
    if (!marks.number(count, 4) || count != (payload.size() - 4) / 4 || payload.size() % 4 != 0)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t index = 0;
        marks.number(index, 4);
        // On false, the changes listed before this index have already moved.
        if (index >= standing.size())
            return false;
        if (standing[index] == from)
            standing[index] = to;
    }
    return true;
}

void endRedo(std::vector<Standing>& standing)
{
    for (Standing& change : standing) {
        if (change == Standing::TakenBack)
            change = Standing::Dropped;
    }
}

} // namespace marks

bool mark(Journal& journal, const std::vector<std::size_t>& changes, bool back)
{
    // With no changes listed, only the name is brought up to date.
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
    // Dropped changes ask for no ending of their own: one InForce and one Dropped give ".journal",
    // Dropped ones alone give ".undone".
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
