#include "cli/Commands.h"

#include "batch/Journalled.h"
#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "browse/TagViewer.h"
#include "cli/Json.h"
#include "cli/Reading.h"
#include "cli/System.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "journal/Undo.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/TagFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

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

std::optional<std::vector<std::string>> listedNames(const std::string& folder, Streams& s)
{
    errno = 0;
    std::optional<std::vector<std::string>> names = browse::readMp3Names(folder);
    if (!names) {
        errorLine(s, folder, "cannot list the folder: " + reason(errno));
        return std::nullopt;
    }
    browse::NameOrder().sort(*names);
    return names;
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

std::string shownJson(std::string_view name, const browse::ShownTag& shown, std::string_view decimalPoint)
{
    json::Object object;
    object.name("name", name).number("size", shown.size).text("sizeText", browse::sizeText(shown.size, decimalPoint));
    if (!shown.tag) {
        object.raw("tag", "null");
        return object.str();
    }
    json::Object fields;
    for (const auto& [key, text] : shownFields(*shown.tag))
        fields.text(key, text);
    fields.number("genreNumber", shown.tag->genre);
    object.raw("tag", fields.str());
    return object.str();
}

int list(const Arguments& a, Streams& s)
{
    const auto names = listedNames(a.folder, s);
    if (!names)
        return kSomeFailed;
    int status = kDone;
    std::vector<std::string> paths;
    paths.reserve(names->size());
    for (const std::string& name : *names)
        paths.push_back(files::pathInFolder(a.folder, name));
    readInOrder(paths, [&](std::size_t index, const FileShown& file) {
        const std::string& name = (*names)[index];
        if (!file.shown) {
            errorLine(s, paths[index], "cannot be opened: " + reason(file.error));
            status = kSomeFailed;
            return;
        }
        const browse::ShownTag& shown = *file.shown;
        if (a.json) {
            s.out << shownJson(name, shown, s.decimalPoint) << '\n';
            return;
        }
        // A name, then the fields a tab apart; a file without a tag has its name alone.
        s.out << name;
        if (shown.tag) {
            for (const auto& [key, text] : shownFields(*shown.tag))
                s.out << '\t' << s.locale.fromUtf8(text);
        }
        s.out << '\n';
    });
    return status;
}

int show(const Arguments& a, Streams& s)
{
    static constexpr const char* kLabels[] = {"Title   : ", "Artist  : ", "Album   : ",
                                              "Genre   : ", "Comment : ", "Year    : "};
    int status = kDone;
    bool first = true;
    readInOrder(a.files, [&](std::size_t index, const FileShown& file) {
        const std::string& path = a.files[index];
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
            return;
        }
        const auto fields = shownFields(*shown.tag);
        for (std::size_t i = 0; i < fields.size(); ++i)
            s.out << kLabels[i] << s.locale.fromUtf8(fields[i].second) << '\n';
    });
    return status;
}

// ---- The runs ---------------------------------------------------------------------

enum class Run { MassTag, TagsFromNames, NamesFromTags };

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
    if (run == Run::NamesFromTags) {
        if (outcome.error == 0)
            return "not renamed: the name made from its tag cannot be a file name";
        return "not renamed: " + reason(outcome.error);
    }
    return "not written: " + reason(outcome.error);
}

// Prints the report as the window's report box shows it, or nothing but
// the objects of the files; a failed file also on the error stream.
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
        if (!a_.json)
            s_.out << text << '\n';
    }
    void fileDone(int, int) override {}
    void openFailed(int, int, const std::string&, tag::OpenMode) override {}

    void fileOutcome(std::string_view name, const batch::Outcome& outcome) override
    {
        const bool failure = isFailure(a_.dryRun, outcome);
        if (failure) {
            failed_ = true;
            errorLine(s_, files::pathInFolder(folder_, name), failureText(run_, a_.dryRun, outcome));
        }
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
        s_.out << object.str() << '\n';
    }

private:
    Streams& s_;
    Run run_;
    const Arguments& a_;
    const std::string& folder_;
    bool failed_ = false;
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
        return {settings};
    }
    case Run::TagsFromNames: return {batch::TagsFromNamesSettings{a.delimiter, a.underscores}};
    case Run::NamesFromTags: return {batch::NamesFromTagsSettings{a.delimiter, a.underscores}};
    }
    return {};
}

int runBatch(Run run, const Arguments& a, Streams& s)
{
    const std::optional<std::string> folder = canonicalFolder(a.folder, s);
    if (!folder)
        return kSomeFailed;
    const auto names = listedNames(*folder, s);
    if (!names)
        return kSomeFailed;

    const batch::Action action = actionOf(run, a);
    CommandLineRunView view(s, run, a, *folder);
    batch::RunResult result;
    if (a.dryRun) {
        result = batch::run(*folder, *names, action.preview(), view);
    } else {
        // A change the journal cannot hold is not made: where the journal
        // cannot be kept at all, one line says so, not one a file.
        const batch::JournalledResult journalled =
            batch::runJournalled(journal::defaultStateFolder(), *folder, *names, action, view,
                                 a.noJournal ? batch::JournalNeed::Optional : batch::JournalNeed::Required);
        if (!journalled.started) {
            s.err << kProgram << journalled.journal.reason << " Nothing was written.\n";
            return kSomeFailed;
        }
        result = journalled.run;
    }
    return view.failed() || result.end != batch::Next::GoOn ? kSomeFailed : kDone;
}

int undoOrRedo(const Arguments& a, Streams& s)
{
    const std::optional<std::string> folder = canonicalFolder(a.folder, s);
    if (!folder)
        return kSomeFailed;
    const std::string state = journal::defaultStateFolder();
    if (state.empty()) {
        s.err << kProgram << "no journal: neither XDG_STATE_HOME nor HOME is set\n";
        return kSomeFailed;
    }
    const auto sink = [&](std::string_view line) { s.out << line << '\n'; };
    const journal::UndoResult result =
        a.command == Command::Undo ? journal::undo(state, *folder, sink) : journal::redo(state, *folder, sink);
    if (!result.refused.empty())
        s.err << kProgram << result.refused << '\n';
    return result.complete() ? kDone : kSomeFailed;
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
