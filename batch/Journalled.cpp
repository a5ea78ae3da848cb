/*
 * Turns the settings held in an Action into the matching Job and carries it out under a journal.
 * The settings type alone picks the journal's name and the job, so the two cannot disagree. A run
 * goes in a fixed order: the journal is begun, the job is built around its writer, and only then
 * are the files walked.
 */
#include "batch/Journalled.h"

#include "journal/Journal.h"


namespace batch {

namespace {

// Merges the lambdas of a visit into one callable. With no catch-all among them, a settings type
// added to the variant does not compile until both visits handle it.
template <class... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};
template <class... Ways>
Overloaded(Ways...) -> Overloaded<Ways...>;

} // namespace

std::string_view Action::journalName() const
{
    return std::visit(Overloaded{[](const MassTagSettings&) { return kMassTagJournal; },
                                 [](const TagsFromNamesSettings&) { return kTagsFromNamesJournal; },
                                 [](const NamesFromTagsSettings&) { return kNamesFromTagsJournal; },
                                 [](const FromId3v2Settings&) { return kFromId3v2Journal; },
                                 [](const RemoveTagSettings&) { return kRemoveTagJournal; }},
                      settings);
}

Job Action::job(journal::Writer* journal) const
{
    return std::visit(Overloaded{[&](const MassTagSettings& s) { return massTagJob(s, journal); },
                                 [&](const TagsFromNamesSettings& s) { return tagsFromNamesJob(s, journal); },
                                 [&](const NamesFromTagsSettings& s) { return namesFromTagsJob(s, journal); },
                                 [&](const FromId3v2Settings& s) { return fromId3v2Job(s, journal); },
                                 [&](const RemoveTagSettings&) { return removeTagJob(journal); }},
                      settings);
}

Job Action::preview(Id3v2Lines lines) const
{
    return job(nullptr).preview(lines);
}

std::unique_ptr<journal::Writer> beginJournal(const std::string& state, const std::string& folder,
                                              std::string_view what, JournalError& error)
{
    error = {};
    // Filled in before the attempt, so a failure can still name the folder.
    error.folder = state.empty() ? std::string() : journal::journalFolder(state, folder);
    std::string reason;
    std::unique_ptr<journal::Writer> writer = journal::Writer::begin(state, folder, what, &reason);
    // JournalError::failed() looks only at the reason, so a missing writer must not leave it
    // empty: a run that requires a journal would otherwise go on without one.
    if (!writer)
        error.reason = reason.empty() ? "The journal could not be begun." : reason;
    return writer;
}

JournalledResult runJournalled(const std::string& state, const std::string& folder,
                               const std::vector<std::string>& names, const Action& action, RunObserver& observer,
                               JournalNeed need, std::shared_ptr<const std::vector<FilePlan>> planned)
{
    JournalledResult result;
    // The job holds only a plain pointer to this writer, which therefore has to live until run()
    // has returned.
    const std::unique_ptr<journal::Writer> writer = beginJournal(state, folder, action.journalName(), result.journal);
    if (result.journal.failed() && need == JournalNeed::Required)
        return result;
    result.started = true;
    Job job = action.job(writer.get());
    // Plans are matched to files by place in the list, so `names` must have the order the check
    // saw.
    job.planned = std::move(planned);
    result.run = run(folder, names, job, observer);
    return result;
}

} // namespace batch
