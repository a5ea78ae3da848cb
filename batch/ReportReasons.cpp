#include "batch/Report.h"

#include "tag/TagFile.h"

#include <cstring>

// Why a file was not done, and what a run would take from it, in a few
// English words for the window's status bar and the command line's refusal.
namespace batch {

namespace {

std::string_view partName(Part part)
{
    switch (part) {
    case Part::Title: return "title";
    case Part::Artist: return "artist";
    case Part::Album: return "album";
    case Part::Year: return "year";
    case Part::Comment: return "comment";
    case Part::Genre: return "genre";
    case Part::Track: return "track";
    case Part::None: break;
    }
    return "text";
}

} // namespace

std::string failureReason(const Outcome& outcome)
{
    if (outcome.status != Status::Failed && outcome.status != Status::Stopped)
        return {};
    const auto warns = [&](Loss loss) {
        for (const Warning& w : outcome.warnings)
            if (w.loss == loss)
                return true;
        return outcome.plan.warns(loss);
    };
    // The plan's own words first: they name the cause, where the system's
    // errno would only say "File exists".
    if (warns(Loss::NameTaken))
        return "Another file already has the name \"" + outcome.plan.newName + "\": this file was not renamed.";
    for (const Warning& w : outcome.plan.warnings) {
        if (w.loss == Loss::NameImpossible && !w.whole.empty())
            return "\"" + outcome.plan.newName + "\" cannot be a file name on Windows (" + w.whole
                   + "): this file was not renamed.";
    }
    if (warns(Loss::NameImpossible))
        return "\"" + outcome.plan.newName + "\" cannot be a file name (a \"/\", \"\\\" or \":\" in the tag, or too long):"
               " this file was not renamed.";
    if (outcome.stop == StopReason::NotRecorded)
        return "The journal could not record this change, so it was not made.";
    if (outcome.error == tag::kChangedSinceRead)
        return "The file changed since it was read, so it was left as it is.";
    if (outcome.error != 0)
        return std::string("The system refused: ") + std::strerror(outcome.error) + ".";
    return {};
}

std::string lossText(const Warning& warning)
{
    const std::string part(partName(warning.part));
    switch (warning.loss) {
    case Loss::FieldEmptied: return part + " becomes empty";
    case Loss::TrackOverwritten: return "track number overwritten";
    case Loss::CharacterReplaced: return part + ": a character Windows-1250 cannot hold becomes \"?\"";
    case Loss::TextCut: return part + " cut to 30 characters";
    case Loss::ArtistEmpty: return "the new name has an empty artist";
    case Loss::TitleEmpty: return "the new name has an empty title";
    default: return {};
    }
}

} // namespace batch
