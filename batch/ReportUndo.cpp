/*
 * Turns the results of undo and redo into finished English lines, without touching a file or a
 * journal itself. A walk's heading, its line for each change and its summary are built separately,
 * each from its arguments alone, so no call depends on an earlier one. Throughout, `back` picks
 * the words of undo over those of redo, and `dry` those of a change that would be made over one
 * that was. Only the heading also depends on the machine's local time zone.
 */
#include "batch/Report.h"

#include "journal/System.h"

#include <ctime>

// The words of undo and redo.
namespace batch {

namespace {

// The time a journal was begun, in the local time.
std::string when(std::int64_t time)
{
    const std::time_t t = time;
    std::tm local {};
    char text[32] = "";
    // When the conversion fails, `text` keeps its empty start value, so the heading ends after the
    // comma instead of showing a wrong time.
    if (journal::system::localTime(t, local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

std::string undoLine(const journal::Change& change, bool back, Restored outcome, bool dry)
{
    std::string line;
    if (const auto* tag = std::get_if<journal::TagChange>(&change)) {
        line = tag->name;
        line += kArrow;
        switch (outcome) {
        case Restored::Done:
            if (dry)
                line += back ? "WOULD BE RESTORED." : "WOULD BE APPLIED AGAIN.";
            else
                line += back ? "TAG RESTORED." : "TAG APPLIED AGAIN.";
            break;
        case Restored::Already: line += back ? "UNCHANGED, AS BEFORE." : "UNCHANGED, AS AFTER."; break;
        case Restored::ChangedSince: line += "*** CHANGED SINCE, LEFT ALONE ***"; break;
        case Restored::Missing: line += "*** NOT FOUND ***"; break;
        // Restoring a tag renames nothing, so restoreTagAt does not return InTheWay; the case
        // shares the failure text to keep the switch complete.
        case Restored::InTheWay:
        case Restored::Failed: line += "*** FAILED ***!!"; break;
        }
        return line;
    }
    // A change that is not a tag must be a rename here: std::get throws on any other kind.
    const auto& rename = std::get<journal::RenameChange>(change);
    // Undo runs the rename backwards: for a.mp3 renamed to b.mp3, `from` is b.mp3 and `to` is
    // a.mp3.
    const std::string& from = back ? rename.to : rename.from;
    const std::string& to = back ? rename.from : rename.to;
    line = from;
    line += kArrow;
    switch (outcome) {
    case Restored::Done: line += to; break;
    // The file already bears the target name, so the line is begun anew with `to`: undoing a.mp3
    // to b.mp3 then names a.mp3.
    case Restored::Already: line = to + std::string(kArrow) + "UNCHANGED, AS " + (back ? "BEFORE." : "AFTER."); break;
    case Restored::ChangedSince: line += "*** CHANGED SINCE, LEFT ALONE ***"; break;
    case Restored::InTheWay: line += "*** " + to + " IS IN THE WAY, LEFT ALONE ***"; break;
    case Restored::Missing: line += "*** NOT FOUND ***"; break;
    case Restored::Failed: line += "*** FAILED ***!!"; break;
    }
    return line;
}

std::string undoHeading(bool back, bool dry, std::string_view what, std::int64_t time)
{
    std::string line = dry ? (back ? "Would undo : " : "Would redo : ") : (back ? "Undoing : " : "Redoing : ");
    line.append(what).append(", ").append(when(time));
    return line;
}

std::string undoSummary(bool back, bool dry, int done)
{
    std::string line = dry ? (back ? "Would restore " : "Would redo ") : (back ? "Restored " : "Redone ");
    return line + std::to_string(done) + " files.";
}

std::string undoRetryLine(bool back, int failed)
{
    // Zero is not treated apart, so the caller decides whether this line is shown.
    return "*** " + std::to_string(failed)
           + (back ? " FILES COULD NOT BE RESTORED: THE NEXT UNDO TRIES THEM AGAIN ***"
                   : " FILES COULD NOT BE CHANGED AGAIN: THE NEXT REDO TRIES THEM AGAIN ***");
}

std::string damagedJournalLine(int unreadable)
{
    return "*** THE JOURNAL IS DAMAGED: " + std::to_string(unreadable) + " RECORDS COULD NOT BE READ ***";
}

std::string unreadableJournalLine(std::string_view name, std::string_view aside)
{
    std::string line = "*** THE JOURNAL ";
    line.append(name).append(" CANNOT BE READ");
    if (!aside.empty())
        line.append(": IT IS SET ASIDE AS ").append(aside);
    return line + " ***";
}

std::string nothingToUndoLine(bool back)
{
    return back ? "Nothing to undo in this folder." : "Nothing to redo in this folder.";
}

std::string stoppedLine(int done, int total)
{
    return "Stopped after " + std::to_string(done) + " of " + std::to_string(total) + " files.";
}

} // namespace batch
