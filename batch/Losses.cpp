#include "batch/Losses.h"

#include "batch/Run.h"
#include "batch/TagsFromNames.h"
#include "files/Paths.h"

#include <algorithm>

namespace batch {

namespace {

class LossCollector : public RunObserver {
public:
    void line(std::string_view) override {}
    void fileDone(int, int) override {}
    void openFailed(int, int, const std::string&, tag::OpenMode) override {}

    void fileOutcome(std::string_view name, const Outcome& outcome) override
    {
        plans.push_back(outcome.plan);
        if (outcome.status != Status::Done)
            return;
        FileLoss file{std::string(name), {}};
        for (const Warning& warning : outcome.warnings) {
            if (destroys(warning.loss))
                file.losses.push_back(warning);
        }
        if (!file.losses.empty())
            found.files.push_back(std::move(file));
    }

    Losses found;
    std::vector<FilePlan> plans;
};

bool destroysAny(const FilePlan& plan)
{
    return plan.status == Status::Done
        && std::any_of(plan.warnings.begin(), plan.warnings.end(), [](const Warning& w) { return destroys(w.loss); });
}

// Whether tags from this name could destroy a value in any file of the
// name, whatever it holds. A file without a tag shows every text the name
// makes cut or replaced, as such a file is always written; a tag whose
// every field holds a value shows every field the name leaves empty and a
// track the run would overwrite.
bool tagsFromNameCanDestroy(std::string_view name, const TagsFromNamesSettings& settings)
{
    FileRead none;
    none.kind = FileRead::Kind::NoTag;
    FileRead full;
    full.kind = FileRead::Kind::Tag;
    full.record.fill('x');
    std::copy_n("TAG", 3, full.record.begin());
    full.record[tag::id3v1::kTrackOffset - 1] = 0;
    full.record[tag::id3v1::kTrackOffset] = 1;
    full.record[tag::id3v1::kGenreOffset] = 0;
    return destroysAny(tagsFromNamePlan(name, none, settings)) || destroysAny(tagsFromNamePlan(name, full, settings));
}

// Whether any file could lose a value to the action; a run that cannot is
// not worth reading every file for, which on a share costs as much as the
// run itself.
bool canDestroy(const Action& action, const std::vector<std::string>& names)
{
    if (const auto* massTag = std::get_if<MassTagSettings>(&action.settings))
        return massTagCanDestroy(*massTag);
    if (const auto* fromNames = std::get_if<TagsFromNamesSettings>(&action.settings))
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return tagsFromNameCanDestroy(files::fileNameOf(name), *fromNames); });
    // Taking the tag off is what the user asks for: no plan of it warns of
    // a value lost beside it.
    if (std::holds_alternative<RemoveTagSettings>(action.settings))
        return false;
    return true;
}

} // namespace

bool destroys(Loss loss)
{
    switch (loss) {
    case Loss::FieldEmptied:
    case Loss::TrackOverwritten:
    case Loss::CharacterReplaced:
    case Loss::TextCut:
    case Loss::ArtistEmpty:
    case Loss::TitleEmpty: return true;
    default: return false;
    }
}

int Losses::filesLosing(Loss loss) const
{
    return static_cast<int>(std::count_if(files.begin(), files.end(), [loss](const FileLoss& file) {
        return std::any_of(file.losses.begin(), file.losses.end(),
                           [loss](const Warning& warning) { return warning.loss == loss; });
    }));
}

Losses findLosses(const std::string& folder, const std::vector<std::string>& names, const Action& action)
{
    if (!canDestroy(action, names))
        return {};
    // The ID3v2 lines lose nothing: reading each file's head for them
    // would only slow the start of every run.
    LossCollector collector;
    run(folder, names, action.preview(Id3v2Lines::Skipped), collector);
    collector.found.plans = std::make_shared<const std::vector<FilePlan>>(std::move(collector.plans));
    return std::move(collector.found);
}

} // namespace batch
