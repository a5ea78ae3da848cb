#include "batch/Journalled.h"

#include "batch/Preview.h"
#include "journal/Journal.h"

#include <filesystem>
#include <system_error>

namespace batch {

namespace {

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
                                 [](const NamesFromTagsSettings&) { return kNamesFromTagsJournal; }},
                      settings);
}

Job Action::job(journal::Writer* journal) const
{
    return std::visit(Overloaded{[&](const MassTagSettings& s) { return massTagJob(s, journal); },
                                 [&](const TagsFromNamesSettings& s) { return tagsFromNamesJob(s, journal); },
                                 [&](const NamesFromTagsSettings& s) { return namesFromTagsJob(s, journal); }},
                      settings);
}

Job Action::preview() const
{
    return std::visit(Overloaded{[](const MassTagSettings& s) { return massTagPreview(s); },
                                 [](const TagsFromNamesSettings& s) { return tagsFromNamesPreview(s); },
                                 [](const NamesFromTagsSettings& s) { return namesFromTagsPreview(s); }},
                      settings);
}

std::unique_ptr<journal::Writer> beginJournal(const std::string& state, const std::string& folder,
                                              std::string_view what, JournalError& error)
{
    error = {};
    if (state.empty())
        return nullptr;
    // The journal's file is made at the first change; its folder is made
    // now, so that a run that could not keep its journal changes nothing
    // rather than failing file by file.
    error.folder = journal::journalFolder(state, folder);
    std::error_code made;
    // The path is UTF-8 on every system, also where a narrow path is not.
    const std::u8string utf8(error.folder.begin(), error.folder.end());
    std::filesystem::create_directories(std::filesystem::path(utf8), made);
    if (made) {
        error.reason = made.message();
        return nullptr;
    }
    std::unique_ptr<journal::Writer> writer = journal::Writer::begin(state, folder, what);
    if (!writer)
        error.reason = "the journal could not be begun";
    return writer;
}

JournalledResult runJournalled(const std::string& state, const std::string& folder,
                               const std::vector<std::string>& names, const Action& action, RunObserver& observer)
{
    JournalledResult result;
    const std::unique_ptr<journal::Writer> writer = beginJournal(state, folder, action.journalName(), result.journal);
    if (result.journal.failed())
        return result;
    result.run = run(folder, names, action.job(writer.get()), observer);
    return result;
}

} // namespace batch
