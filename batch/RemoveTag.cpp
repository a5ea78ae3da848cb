#include "batch/RemoveTag.h"

#include "files/FileAccess.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/Text.h"

#include <algorithm>
#include <cerrno>

namespace batch {

namespace {

constexpr auto kRecord = static_cast<std::int64_t>(tag::id3v1::kRecordSize);

enum class Cut { Done, Failed, NotRecorded };

// Cuts the record off the file, checking first on the same descriptor that
// the file still ends in it: another program may have written meanwhile,
// and then nothing is cut.
Cut cutRecord(const std::string& path, const tag::id3v1::Bytes& record, journal::Writer* journal, int& error)
{
    const int fd = files::openForTag(path, files::Access::Update);
    if (fd < 0) {
        error = errno;
        return Cut::Failed;
    }
    const auto done = [&](Cut result, int why) {
        error = why;
        if (files::closeFile(fd) != 0 && result == Cut::Done) {
            error = errno;
            return Cut::Failed;
        }
        return result;
    };
    std::int64_t length = 0;
    if (const int why = files::regularLength(fd, length))
        return done(Cut::Failed, why);
    if (length < kRecord)
        return done(Cut::Failed, tag::kChangedSinceRead);
    // The record and what stands in front of it: the end the file is left with.
    const std::int64_t before = std::min<std::int64_t>(length - kRecord, kRecord);
    std::string end(static_cast<std::size_t>(before + kRecord), '\0');
    if (const int why = files::readAll(fd, reinterpret_cast<unsigned char*>(end.data()), end.size(),
                                       length - static_cast<std::int64_t>(end.size())))
        return done(Cut::Failed, why);
    const std::string_view tail(end);
    const std::string_view last = tail.substr(static_cast<std::size_t>(before));
    if (!std::equal(last.begin(), last.end(), record.begin(), record.end(),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
        return done(Cut::Failed, tag::kChangedSinceRead);
    errno = 0;
    if (journal
        && !journal->recordTag(files::fileNameOf(path), {length, last},
                               {length - kRecord, tail.substr(0, static_cast<std::size_t>(before))}))
        return done(Cut::NotRecorded, errno != 0 ? errno : EIO);
    if (!files::cutFile(fd, length - kRecord))
        return done(Cut::Failed, errno != 0 ? errno : EIO);
    return done(Cut::Done, 0);
}

std::string quoted(std::string_view tagBytes) { return "\"" + tag::cp1250::toUtf8(tagBytes) + "\""; }

} // namespace

FilePlan removeTagPlan(const FileRead& read)
{
    if (read.kind == FileRead::Kind::OpenFailed)
        return stoppedPlan(read);
    FilePlan plan;
    plan.read = read;
    if (read.kind == FileRead::Kind::Unreadable)
        return plan;
    const bool tagged = read.kind == FileRead::Kind::Tag;
    plan.status = tagged ? Status::Done : Status::Unchanged;
    plan.counted = tagged;
    return plan;
}

namespace {

// The file read and planned with the file closed again (the cut reopens
// it), and what the plan alone says of the outcome: the run and its
// preview start alike.
Outcome plannedOutcome(const std::string& path)
{
    FileRead read;
    {
        tag::TagFile file;
        read = readForPlan(file, path, kRemoveTagOpen);
    }
    Outcome outcome;
    outcome.plan = removeTagPlan(read);
    outcome.status = outcome.plan.status;
    outcome.error = read.error;
    return outcome;
}

} // namespace

Outcome removeTagFile(const std::string& path, journal::Writer* journal)
{
    Outcome outcome = plannedOutcome(path);
    const FilePlan& plan = outcome.plan;
    const FileRead& read = plan.read;
    outcome.warnings = plan.warnings;
    const std::string name(files::fileNameOf(path));
    if (plan.status == Status::Stopped) {
        outcome.next = Next::StopWithSummary;
        outcome.failedOpen = kRemoveTagOpen;
        outcome.stop = StopReason::OpenFailed;
        return outcome;
    }
    outcome.reportLine = name + std::string(kArrow);
    if (plan.status == Status::Unchanged) {
        outcome.reportLine += "NO TAG TO REMOVE.";
        return outcome;
    }
    if (plan.status == Status::Failed) {
        outcome.reportLine = name + std::string(kFailed);
        return outcome;
    }
    switch (cutRecord(path, read.record, journal, outcome.error)) {
    case Cut::Done:
        outcome.reportLine += "TAG REMOVED.";
        outcome.counted = true;
        break;
    case Cut::Failed:
        outcome.reportLine = name + std::string(kFailed);
        outcome.status = Status::Failed;
        break;
    case Cut::NotRecorded:
        outcome.reportLine = name + std::string(kFailed);
        outcome.next = Next::StopWithSummary;
        outcome.status = Status::Stopped;
        outcome.stop = StopReason::NotRecorded;
        break;
    }
    return outcome;
}

Job removeTagJob(journal::Writer* journal)
{
    return {[journal](const std::string& path, std::string_view) { return removeTagFile(path, journal); }, true,
            std::string(kRemoveTagSummary), false};
}

Job removeTagPreview()
{
    return {[](const std::string& path, std::string_view name) {
                Outcome outcome = plannedOutcome(path);
                const FilePlan& plan = outcome.plan;
                const FileRead& read = plan.read;
                outcome.counted = plan.counted;
                outcome.reportLine = tag::trim(name) + std::string(kArrow);
                if (read.kind == FileRead::Kind::OpenFailed || read.kind == FileRead::Kind::Unreadable) {
                    outcome.reportLine += "*** CANNOT BE READ ***";
                    if (plan.status == Status::Stopped) {
                        outcome.reportLine += "  [! cannot be opened: the run stops here]";
                        outcome.next = Next::StopWithSummary;
                        outcome.stop = StopReason::OpenFailed;
                    }
                    return outcome;
                }
                if (plan.status == Status::Unchanged) {
                    outcome.reportLine += "no tag, no change";
                    return outcome;
                }
                outcome.reportLine += "the tag is removed";
                const tag::Record r = tag::Record::parse(read.record);
                const std::pair<const char*, std::string> fields[] = {
                    {"title", r.title},     {"artist", r.artist}, {"album", r.album},
                    {"year", r.year},       {"comment", r.comment}, {"genre", std::string(tag::genreName(r.genre))},
                };
                for (const auto& [label, text] : fields) {
                    if (!text.empty())
                        outcome.details.push_back("       " + std::string(label) + ": " + quoted(text) + " -> none");
                }
                if (r.track != 0)
                    outcome.details.push_back("       track: " + std::to_string(r.track) + " -> none");
                return outcome;
            },
            true, "Would remove the tags of ", false};
}

} // namespace batch
