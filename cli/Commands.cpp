#include "cli/Commands.h"

#include "batch/Journalled.h"
#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "browse/TagViewer.h"
#include "cli/Json.h"
#include "cli/Losses.h"
#include "cli/ListFormat.h"
#include "cli/Reading.h"
#include "cli/System.h"
#include "cli/Targets.h"
#include "files/Folder.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "batch/Undo.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/TagFile.h"
#include "v2/Id3v2.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace cli {

namespace {

constexpr std::string_view kProgram = "ondrel-cli: ";

std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

void errorLine(Streams& s, std::string_view file, std::string_view what)
{
    s.err << kProgram << file << ": " << what << '\n';
}

// The folder as an absolute path without links: the journal knows a folder
// by that text, whichever way it was named on the command line.
std::optional<std::string> canonicalFolder(const std::string& folder, Streams& s)
{
    std::optional<std::string> resolved = system::resolvedFolder(folder);
    if (!resolved)
        errorLine(s, folder, reason(errno));
    return resolved;
}

// The folders of the files and folders named, each with the error line of
// what cannot be worked on.
Targets targetsOf(const Arguments& a, Streams& s, std::string folderError)
{
    const TargetRequest request{a.command == Command::Show ? a.files : a.operands, a.recursive, a.nulNames, s.in,
                                std::move(folderError)};
    return resolveTargets(request, [&](std::string_view path, std::string_view what) { errorLine(s, path, what); });
}

// ---- What the viewer shows ------------------------------------------------------

// The fields in the viewer's order, top to bottom.
std::vector<std::pair<const char*, std::string>> shownFields(const tag::Record& r)
{
    return {
        {"title", tag::cp1250::toUtf8(r.title)},
        {"artist", tag::cp1250::toUtf8(r.artist)},
        {"album", tag::cp1250::toUtf8(r.album)},
        {"genre", tag::cp1250::toUtf8(tag::genreName(r.genre))},
        {"comment", tag::cp1250::toUtf8(r.comment)},
        {"year", tag::cp1250::toUtf8(r.year)},
    };
}

std::string trackText(unsigned track)
{
    return track != 0 ? std::to_string(track) : std::string();
}

std::string trackJson(unsigned track)
{
    return track != 0 ? std::to_string(track) : std::string("null");
}

// The ID3v2 values in the viewer's order, as players show them; UTF-8.
std::vector<std::pair<const char*, std::string>> id3v2Fields(const v2::Id3v2Values& v)
{
    return {{"title", v.title},     {"artist", v.artist}, {"album", v.album},          {"genre", v.genre},
            {"comment", v.comment}, {"year", v.year},     {"track", trackText(v.track)}};
}

// Why the values of an ID3v2 tag are missing; empty when they were read.
std::string_view unreadValues(v2::Values values)
{
    switch (values) {
    case v2::Values::Read: return {};
    case v2::Values::TooLarge: return "its values are not read: it is larger than 16 MiB";
    case v2::Values::Unreadable: return "its values cannot be read";
    case v2::Values::NotBuilt: return "this build reads no ID3v2 values";
    }
    return {};
}

std::string_view valuesJson(v2::Values values)
{
    switch (values) {
    case v2::Values::Read: return "read";
    case v2::Values::TooLarge: return "tooLarge";
    case v2::Values::Unreadable: return "unreadable";
    case v2::Values::NotBuilt: return "notBuilt";
    }
    return {};
}

void addOtherTagsJson(json::Object& object, const v2::OtherTags& others)
{
    if (const auto& id3v2 = others.id3v2) {
        json::Object tag;
        tag.text("version", id3v2->version).number("size", static_cast<long long>(id3v2->header.totalSize()));
        tag.text("values", valuesJson(id3v2->values));
        if (id3v2->values == v2::Values::Read) {
            for (const auto& [key, text] : id3v2Fields(*id3v2)) {
                if (std::string_view(key) != "track")
                    tag.text(key, text);
            }
            tag.raw("track", trackJson(id3v2->track));
        }
        object.raw("id3v2", tag.str());
    } else {
        object.raw("id3v2", "null");
    }
    if (const auto& ape = others.ape) {
        json::Object tag;
        tag.number("version", ape->version).number("size", static_cast<long long>(ape->totalSize()));
        tag.number("items", ape->itemCount);
        object.raw("ape", tag.str());
    } else {
        object.raw("ape", "null");
    }
}

std::string shownJson(std::string_view name, const browse::ShownTag& shown, std::string_view decimalPoint)
{
    json::Object object;
    object.name("name", name).number("size", shown.size).text("sizeText", browse::sizeText(shown.size, decimalPoint));
    if (!shown.tag) {
        object.raw("tag", "null");
    } else {
        json::Object fields;
        for (const auto& [key, text] : shownFields(*shown.tag))
            fields.text(key, text);
        fields.number("genreNumber", shown.tag->genre);
        fields.raw("track", trackJson(shown.tag->track));
        object.raw("tag", fields.str());
    }
    addOtherTagsJson(object, shown.others);
    return object.str();
}

int list(const Arguments& a, Streams& s)
{
    const Targets targets = targetsOf(a, s, "cannot list the folder: ");
    int status = targets.failed ? kSomeFailed : kDone;
    // One folder named whole shows names, as ever; files named, and more
    // folders than one, show the paths they were named by.
    const bool byName = targets.targets.size() == 1 && targets.targets.front().whole && !a.recursive;
    std::optional<ListFormat> format;
    if (a.format) {
        std::string error;
        format = ListFormat::parse(*a.format, error);
    }
    for (const Target& target : targets.targets) {
        std::vector<std::string> paths;
        paths.reserve(target.names.size());
        for (const std::string& name : target.names)
            paths.push_back(files::pathInFolder(target.folder, name));
        readInOrder(paths, [&](std::size_t i, const FileShown& file) {
            const std::string& name = target.names[i];
            const std::string& path = byName ? name : target.shown[i];
            if (!file.shown) {
                errorLine(s, paths[i], "cannot be opened: " + reason(file.error));
                status = kSomeFailed;
                return;
            }
            const browse::ShownTag& shown = *file.shown;
            if (a.json) {
                s.out << shownJson(path, shown, s.decimalPoint) << '\n';
                return;
            }
            if (format) {
                s.out << format->line({name, target.shown[i], shown.tag ? &*shown.tag : nullptr}, s.locale) << '\n';
                return;
            }
            // A name, then the fields and the track a tab apart, and what
            // players show of an ID3v2 tag; a file with neither tag has its
            // name alone. A tab or line end inside a text is escaped.
            s.out << escapedControls(path);
            const auto& id3v2 = shown.others.id3v2;
            if (shown.tag || id3v2) {
                const tag::Record record = shown.tag.value_or(tag::Record{});
                for (const auto& [key, text] : shownFields(record))
                    s.out << '\t' << (shown.tag ? escapedControls(s.locale.fromUtf8(text)) : std::string());
                s.out << '\t' << trackText(record.track);
            }
            if (id3v2)
                s.out << '\t' << escapedControls(s.locale.fromUtf8(v2::summary(*id3v2)));
            s.out << '\n';
        });
    }
    return status;
}

constexpr const char* kLabels[] = {"Title   : ", "Artist  : ", "Album   : ",
                                   "Genre   : ", "Comment : ", "Year    : "};
constexpr std::string_view kTrackLabel = "Track   : ";

// The tags that players read besides the record: a line each, and the
// ID3v2 values under it, indented.
void showOtherTags(const v2::OtherTags& others, Streams& s)
{
    if (const auto& id3v2 = others.id3v2) {
        s.out << id3v2->version << " tag (" << id3v2->header.totalSize() << " bytes)";
        if (id3v2->values != v2::Values::Read) {
            s.out << "; " << unreadValues(id3v2->values) << '\n';
        } else {
            s.out << ", what players show:\n";
            const auto fields = id3v2Fields(*id3v2);
            for (std::size_t i = 0; i < fields.size(); ++i)
                s.out << "  " << (i < std::size(kLabels) ? std::string_view(kLabels[i]) : kTrackLabel)
                      << escapedControls(s.locale.fromUtf8(fields[i].second)) << '\n';
        }
    }
    if (const auto& ape = others.ape)
        s.out << "APEv2 tag (" << ape->totalSize() << " bytes, " << ape->itemCount << " items); its values are not read\n";
}

int show(const Arguments& a, Streams& s)
{
    // A file is shown as named, whatever its name; a folder named shows
    // its MP3 files, and "-" the names on standard input.
    int status = kDone;
    std::vector<std::string> paths;
    for (const std::string& operand : a.files) {
        std::vector<std::string> named{operand};
        if (operand == "-" && s.in)
            named = readNames(*s.in, a.nulNames);
        for (const std::string& path : named) {
            if (!files::isFolder(path)) {
                paths.push_back(path);
                continue;
            }
            Arguments folder = a;
            folder.command = Command::List;
            folder.operands = {path};
            const Targets targets = targetsOf(folder, s, "cannot list the folder: ");
            status = targets.failed ? kSomeFailed : status;
            for (const Target& target : targets.targets)
                paths.insert(paths.end(), target.shown.begin(), target.shown.end());
        }
    }
    bool first = true;
    readInOrder(paths, [&](std::size_t index, const FileShown& file) {
        const std::string& path = paths[index];
        if (!file.shown) {
            errorLine(s, path, "cannot be opened: " + reason(file.error));
            status = kSomeFailed;
            return;
        }
        const browse::ShownTag& shown = *file.shown;
        if (a.json) {
            s.out << shownJson(path, shown, s.decimalPoint) << '\n';
            return;
        }
        if (!first)
            s.out << '\n';
        first = false;
        s.out << path << '\n' << browse::sizeText(shown.size, s.decimalPoint) << '\n';
        if (!shown.tag) {
            s.out << "This file has no ID3 tag.\n";
        } else {
            const auto fields = shownFields(*shown.tag);
            for (std::size_t i = 0; i < fields.size(); ++i)
                s.out << kLabels[i] << escapedControls(s.locale.fromUtf8(fields[i].second)) << '\n';
            s.out << kTrackLabel << trackText(shown.tag->track) << '\n';
        }
        showOtherTags(shown.others, s);
    });
    return status;
}

// ---- The runs ---------------------------------------------------------------------

enum class Run { MassTag, TagsFromNames, NamesFromTags, FromId3v2, RemoveTag };

bool isFailure(bool dryRun, const batch::Outcome& outcome)
{
    // A dry run fails only where it could not read a file; what the run
    // would fail at is in its report.
    if (dryRun)
        return outcome.plan.read.kind == batch::FileRead::Kind::OpenFailed
               || outcome.plan.read.kind == batch::FileRead::Kind::Unreadable;
    return outcome.status == batch::Status::Failed || outcome.status == batch::Status::Stopped;
}

// One line on the error stream for a file that failed, with the system's reason.
std::string failureText(Run run, bool dryRun, const batch::Outcome& outcome)
{
    if (dryRun) {
        if (outcome.status == batch::Status::Stopped)
            return "cannot be read: " + reason(outcome.error) + "; the run stops here";
        return "cannot be read: " + reason(outcome.error);
    }
    if (outcome.stop == batch::StopReason::OpenFailed)
        return "cannot be opened: " + reason(outcome.error) + "; the run stops here";
    if (outcome.stop == batch::StopReason::NotRecorded)
        return "not changed: the journal refused the change: " + reason(outcome.error) + "; the run stops here";
    const std::string_view notDone = run == Run::RemoveTag ? "tag not removed: " : "not written: ";
    if (outcome.error == tag::kChangedSinceRead && run != Run::NamesFromTags)
        return std::string(notDone) + "the file changed since it was read";
    if (run == Run::RemoveTag)
        return std::string(notDone) + reason(outcome.error);
    if (run == Run::NamesFromTags) {
        if (outcome.error == 0)
            return "not renamed: the name made from its tag cannot be a file name";
        return "not renamed: " + reason(outcome.error);
    }
    return "not written: " + reason(outcome.error);
}

std::string_view statusText(batch::Status status)
{
    switch (status) {
    case batch::Status::Done: return "done";
    case batch::Status::Unchanged: return "unchanged";
    case batch::Status::Failed:
    case batch::Status::Stopped: break;
    }
    return "failed";
}

// Each field or name the file's plan changes, before and after, as JSON.
std::string changesJson(Run run, std::string_view name, const batch::FilePlan& plan)
{
    std::string list(1, '[');
    const auto add = [&](std::string_view field, std::string_view before, std::string_view after) {
        if (list.size() > 1)
            list += ',';
        list += json::Object().text("field", field).text("before", before).text("after", after).str();
    };
    if (plan.status != batch::Status::Done)
        return list + ']';
    if (run == Run::NamesFromTags) {
        add("name", name, plan.newName);
        return list + ']';
    }
    const bool tagged = plan.read.kind == batch::FileRead::Kind::Tag;
    const tag::Record before = tagged ? tag::Record::parse(plan.read.record) : tag::Record{};
    const tag::Record after = run == Run::RemoveTag ? tag::Record{} : tag::Record::parse(plan.after);
    const auto fields = shownFields(before);
    const auto now = shownFields(after);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].second != now[i].second)
            add(fields[i].first, fields[i].second, now[i].second);
    }
    if (before.track != after.track)
        add("track", before.track ? std::to_string(before.track) : "", after.track ? std::to_string(after.track) : "");
    return list + ']';
}

// Prints the report as the window's report box shows it, or nothing but
// the objects of the files and the run's summary; a failed file also on
// the error stream.
class CommandLineRunView : public batch::RunObserver {
public:
    CommandLineRunView(Streams& s, Run run, const Arguments& a, const std::string& folder)
        : s_(s)
        , run_(run)
        , a_(a)
        , folder_(folder)
    {
    }

    bool failed() const { return failed_; }

    void line(std::string_view text) override
    {
        if (!a_.json && a_.quiet == 0)
            s_.out << text << '\n';
        report_.append(text).push_back('\n');
        previous_ = std::exchange(last_, std::string(text));
    }
    void fileDone(int, int) override {}
    void openFailed(int, int, const std::string&, tag::OpenMode) override {}
    bool stopAsked() override { return system::StopOnInterrupt::exitStatus() != 0; }

    void fileOutcome(std::string_view name, const batch::Outcome& outcome) override
    {
        const bool failure = isFailure(a_.dryRun, outcome);
        if (failure) {
            failed_ = true;
            errorLine(s_, files::pathInFolder(folder_, name), failureText(run_, a_.dryRun, outcome));
        }
        ++counts_[std::string(failure ? "failed" : statusText(outcome.status))];
        if (!a_.json)
            return;
        json::Object object;
        object.name("name", name).text("report", outcome.reportLine);
        if (!outcome.details.empty()) {
            std::string details(1, '[');
            for (const std::string& detail : outcome.details) {
                if (details.size() > 1)
                    details += ',';
                details += json::string(detail);
            }
            details += ']';
            object.raw("details", details);
        }
        object.boolean("counted", outcome.counted).boolean("failed", failure);
        if (failure && outcome.error != 0)
            object.text("error", reason(outcome.error));
        object.name("path", files::pathInFolder(folder_, name))
            .text("status", failure ? "failed" : statusText(outcome.status))
            .raw("changes", changesJson(run_, name, outcome.plan));
        s_.out << object.str() << '\n';
    }

    // After the run: the files it did not reach, and its summary.
    void finish(const batch::RunResult& result, const std::vector<std::string>& names)
    {
        const bool summary = result.end != batch::Next::Stop;
        // A stopped run says so after its summary.
        const bool stopped = result.stop == batch::StopReason::Asked;
        const std::string& summaryText = stopped ? previous_ : last_;
        for (std::size_t i = static_cast<std::size_t>(result.worked); i < names.size(); ++i) {
            ++counts_["not reached"];
            if (a_.json)
                s_.out << json::Object()
                              .name("name", names[i])
                              .name("path", files::pathInFolder(folder_, names[i]))
                              .text("status", "not reached")
                              .str()
                       << '\n';
        }
        if (a_.json) {
            json::Object counts;
            for (const char* key : {"done", "unchanged", "failed", "not reached"})
                counts.number(key, counts_[key]);
            json::Object object;
            object.text("folder", folder_)
                .text("summary", summary ? summaryText : "")
                .number("counted", result.counted)
                .raw("counts", counts.str())
                .boolean("dryRun", a_.dryRun)
                .boolean("complete", !failed_ && result.end == batch::Next::GoOn);
            // Only where it was, so that the summary of every other run
            // stays as scripts have read it.
            if (stopped)
                object.boolean("stopped", true);
            object.text("report", report_);
            s_.out << object.str() << '\n';
        } else if (a_.quiet == 1 && summary) {
            s_.out << summaryText << '\n';
            if (stopped)
                s_.out << last_ << '\n';
        }
    }

private:
    Streams& s_;
    Run run_;
    const Arguments& a_;
    const std::string& folder_;
    bool failed_ = false;
    std::string report_;
    std::string last_;
    std::string previous_;
    std::map<std::string, int> counts_;
};

batch::Action actionOf(Run run, const Arguments& a)
{
    switch (run) {
    case Run::MassTag: {
        batch::MassTagSettings settings;
        const std::pair<const std::optional<std::string>&, std::pair<std::string*, bool*>> rows[] = {
            {a.title, {&settings.fields.title, &settings.setTitle}},
            {a.artist, {&settings.fields.artist, &settings.setArtist}},
            {a.album, {&settings.fields.album, &settings.setAlbum}},
            {a.year, {&settings.fields.year, &settings.setYear}},
            {a.comment, {&settings.fields.comment, &settings.setComment}},
        };
        for (const auto& [given, field] : rows) {
            *field.first = given.value_or(std::string());
            *field.second = given.has_value();
        }
        settings.setGenre = a.genre.has_value();
        settings.fields.genre = a.genre.value_or(tag::kNoGenre);
        settings.setTrack = a.track.has_value();
        settings.fields.track = a.track.value_or(0);
        return {settings};
    }
    case Run::TagsFromNames: return {batch::TagsFromNamesSettings{a.delimiter, a.underscores}};
    case Run::NamesFromTags: return {batch::NamesFromTagsSettings{a.delimiter, a.underscores}};
    case Run::FromId3v2: return {batch::FromId3v2Settings{}};
    case Run::RemoveTag: return {batch::RemoveTagSettings{}};
    }
    return {};
}

// One run over the names of one folder, with its journal. Answers the
// exit status; `journalRefused` is set when the run could not begin for
// want of its journal, and nothing was written in the folder.
int runFolder(Run run, const batch::Action& action, const Arguments& a, Streams& s, const Target& target,
              std::shared_ptr<const std::vector<batch::FilePlan>> planned, bool& journalRefused)
{
    const std::string& folder = target.folder;
    const std::vector<std::string>& names = target.names;
    CommandLineRunView view(s, run, a, folder);
    batch::RunResult result;
    if (a.dryRun) {
        result = batch::run(folder, names, action.preview(), view);
    } else {
        // A change the journal cannot hold is not made: where the journal
        // cannot be kept at all, one line says so, not one a file.
        const batch::JournalledResult journalled =
            batch::runJournalled(journal::defaultStateFolder(), folder, names, action, view,
                                 a.noJournal ? batch::JournalNeed::Optional : batch::JournalNeed::Required,
                                 std::move(planned));
        if (!journalled.started) {
            s.err << kProgram << journalled.journal.reason << " Nothing was written.\n";
            journalRefused = true;
            return kSomeFailed;
        }
        result = journalled.run;
    }
    view.finish(result, names);
    return view.failed() || result.end != batch::Next::GoOn ? kSomeFailed : kDone;
}

// Each folder named (or reached by --recursive, or holding files named) is
// a run of its own, in the order given, as if each were run alone.
int runBatch(Run run, const Arguments& a, Streams& s)
{
    const Targets targets = targetsOf(a, s, "");
    if (targets.failed) {
        // A mistyped name among many stops nothing half way: nothing is begun.
        if (!targets.targets.empty())
            s.err << kProgram << "nothing was " << (a.dryRun ? "shown" : "written") << ".\n";
        return kSomeFailed;
    }
    const batch::Action action = actionOf(run, a);
    // A run that would destroy values is refused whole, before any folder
    // of it is written.
    // The plans of the check are carried out as they are: nothing is asked
    // between the two.
    std::vector<std::shared_ptr<const std::vector<batch::FilePlan>>> planned(targets.targets.size());
    if (!a.dryRun && !a.force) {
        bool refused = false;
        for (std::size_t i = 0; i < targets.targets.size(); ++i) {
            const Target& target = targets.targets[i];
            refused = refusedForLosses(target.folder, target.names, action, s, planned[i]) || refused;
        }
        if (refused)
            return kSomeFailed;
    }
    const bool several = targets.targets.size() > 1;
    int status = kDone;
    // From here on an interrupt stops the run at its next file, which then
    // ends as any run does; a dry run writes nothing, and ends at once.
    std::optional<system::StopOnInterrupt> interrupts;
    if (!a.dryRun)
        interrupts.emplace();
    for (std::size_t i = 0; i < targets.targets.size(); ++i) {
        const Target& target = targets.targets[i];
        if (several && !a.json && a.quiet < 2)
            s.out << (i > 0 && a.quiet == 0 ? "\n" : "") << "==> " << escapedControls(target.folder) << " <==\n";
        bool journalRefused = false;
        if (runFolder(run, action, a, s, target, planned[i], journalRefused) != kDone)
            status = kSomeFailed;
        // The folders after one whose journal cannot be kept are left as
        // they are, and said to be.
        if (journalRefused || system::StopOnInterrupt::exitStatus() != 0) {
            for (std::size_t j = i + 1; j < targets.targets.size(); ++j)
                errorLine(s, targets.targets[j].folder, "not reached: nothing was written");
            break;
        }
    }
    if (const int interrupted = system::StopOnInterrupt::exitStatus())
        return interrupted;
    return status;
}

// The folder named and the state folder its journals are kept under, or
// nothing when either is missing (said on the error stream).
struct JournalPlace {
    std::string folder;
    std::string state;
};

std::optional<JournalPlace> journalPlace(const Arguments& a, Streams& s)
{
    std::optional<std::string> folder = canonicalFolder(a.folder, s);
    if (!folder)
        return std::nullopt;
    std::string state = journal::defaultStateFolder();
    if (state.empty()) {
        s.err << kProgram << "no journal: " << journal::noStateFolder() << '\n';
        return std::nullopt;
    }
    return JournalPlace{std::move(*folder), std::move(state)};
}

int undoOrRedo(const Arguments& a, Streams& s)
{
    const std::optional<JournalPlace> place = journalPlace(a, s);
    if (!place)
        return kSomeFailed;
    const std::string& folder = place->folder;
    const std::string& state = place->state;
    const auto sink = [&](std::string_view line) { s.out << line << '\n'; };
    const bool back = a.command == Command::Undo;
    if (a.dryRun) {
        const batch::UndoResult result =
            back ? batch::undoDryRun(state, folder, sink) : batch::redoDryRun(state, folder, sink);
        if (!result.refused.empty())
            s.err << kProgram << result.refused << '\n';
        return result.complete() ? kDone : kSomeFailed;
    }
    // An interrupt stops it after the files it has taken on, as a run.
    class View : public batch::UndoObserver {
    public:
        explicit View(Streams& s)
            : s_(s)
        {
        }
        void line(std::string_view text) override { s_.out << text << '\n'; }
        bool stopAsked() override { return system::StopOnInterrupt::exitStatus() != 0; }

    private:
        Streams& s_;
    };
    View view(s);
    const system::StopOnInterrupt interrupts;
    const batch::UndoResult result = back ? batch::undo(state, folder, view) : batch::redo(state, folder, view);
    if (!result.refused.empty())
        s.err << kProgram << result.refused << '\n';
    if (result.stopped)
        return system::StopOnInterrupt::exitStatus();
    return result.complete() ? kDone : kSomeFailed;
}

// ---- What was done -------------------------------------------------------------

// The files a journal changed, a file followed through its renames: the
// editor's write and rename of one file are one file.
int filesChanged(const journal::Journal& j)
{
    std::set<std::string> names;
    int files = 0;
    for (const journal::Change& change : j.changes) {
        if (const auto* tag = std::get_if<journal::TagChange>(&change)) {
            files += names.insert(tag->name).second ? 1 : 0;
            continue;
        }
        const auto& rename = std::get<journal::RenameChange>(change);
        if (names.erase(rename.from) == 0)
            ++files;
        names.insert(rename.to);
    }
    return files;
}

std::string_view standingText(const journal::Journal& j)
{
    const auto count = [&](journal::Standing standing) {
        return std::count(j.standing.begin(), j.standing.end(), standing);
    };
    if (count(journal::Standing::InForce) == static_cast<long>(j.standing.size()))
        return "done";
    if (count(journal::Standing::InForce) == 0)
        return count(journal::Standing::TakenBack) > 0 ? "undone" : "undone, redo no longer possible";
    return "partly undone";
}

std::string localTime(std::int64_t seconds)
{
    const std::time_t t = seconds;
    char text[32] = "";
    if (const std::tm* local = std::localtime(&t))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

int history(const Arguments& a, Streams& s)
{
    const std::optional<JournalPlace> place = journalPlace(a, s);
    if (!place)
        return kSomeFailed;
    const std::string& folder = place->folder;
    const std::string& state = place->state;
    std::vector<std::string> paths = journal::list(state, folder);
    int status = kDone;
    bool any = false;
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        const std::optional<journal::Journal> j = journal::read(*path);
        if (!j) {
            errorLine(s, *path, "the journal cannot be read");
            status = kSomeFailed;
            continue;
        }
        // Another folder's journals may share the key of this one.
        if (j->folder != folder)
            continue;
        any = true;
        const int files = filesChanged(*j);
        if (a.json) {
            s.out << json::Object()
                         .number("time", j->time)
                         .text("when", localTime(j->time))
                         .text("what", j->what)
                         .number("files", files)
                         .text("state", standingText(*j))
                         .number("unreadable", j->unreadable)
                         .name("journal", *path)
                         .str()
                  << '\n';
            continue;
        }
        s.out << localTime(j->time) << "  " << j->what << "  " << files << (files == 1 ? " file" : " files") << "  "
              << standingText(*j);
        if (j->unreadable > 0)
            s.out << "  (damaged: " << j->unreadable << " records cannot be read)";
        s.out << '\n';
    }
    if (!any && !a.json)
        s.out << "No changes recorded in this folder.\n";
    return status;
}

int genres(const Arguments& a, Streams& s)
{
    for (std::size_t number = 0; number < tag::kGenreCount; ++number) {
        const std::string name = tag::cp1250::toUtf8(tag::GenreList[number]);
        if (a.json)
            s.out << json::Object().number("number", static_cast<long long>(number)).text("name", name).str() << '\n';
        else
            s.out << number << '\t' << s.locale.fromUtf8(name) << '\n';
    }
    return kDone;
}

} // namespace

int runCommand(const Arguments& a, Streams& s)
{
    switch (a.command) {
    case Command::Help: s.out << helpText(); return kDone;
    case Command::Version: s.out << "ondrel-cli " << ONDREL_VERSION << '\n'; return kDone;
    case Command::List: return list(a, s);
    case Command::Show: return show(a, s);
    case Command::Set: return runBatch(Run::MassTag, a, s);
    case Command::FromNames: return runBatch(Run::TagsFromNames, a, s);
    case Command::Rename: return runBatch(Run::NamesFromTags, a, s);
    case Command::FromId3v2:
        if (!v2::readsValues()) {
            s.err << kProgram << "this build reads no ID3v2 values (it was built without TagLib); nothing was written\n";
            return kSomeFailed;
        }
        return runBatch(Run::FromId3v2, a, s);
    case Command::Remove: return runBatch(Run::RemoveTag, a, s);
    case Command::History: return history(a, s);
    case Command::Genres: return genres(a, s);
    case Command::Undo:
    case Command::Redo: return undoOrRedo(a, s);
    }
    return kUsage;
}

int runCommandLine(const std::vector<std::string>& args, Streams& s)
{
    const Parsed parsed = parseArguments(args, s.locale);
    if (!parsed.arguments) {
        s.err << kProgram << parsed.error << " (see ondrel-cli --help)\n";
        return kUsage;
    }
    return runCommand(*parsed.arguments, s);
}

} // namespace cli
