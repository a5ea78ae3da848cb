#include "batch/Preview.h"

#include "files/FileRename.h"
#include "files/Paths.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/TagFile.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <climits>
#include <memory>
#include <set>

namespace batch {

using tag::id3v1::Bytes;
using tag::id3v1::Field;
using tag::id3v1::kArtist;
using tag::id3v1::kTitle;

namespace {

// Continuation lines of a file line up under its first change.
constexpr std::string_view kIndent = "       ";

struct Shown {
    enum class Kind { Tag, NoTag, Unreadable } kind = Kind::Unreadable;
    Bytes record{};
    int error = 0;
};

Shown readFile(const std::string& path)
{
    Shown shown;
    tag::TagFile file;
    if (!file.open(path, tag::OpenMode::Read)) {
        shown.error = file.errorCode();
        return shown;
    }
    switch (file.readTail(shown.record)) {
    case tag::TagFile::Tail::Tag: shown.kind = Shown::Kind::Tag; break;
    case tag::TagFile::Tail::NoTag: shown.kind = Shown::Kind::NoTag; break;
    case tag::TagFile::Tail::ReadFailed: shown.error = file.errorCode(); break;
    }
    return shown;
}

std::string quoted(std::string_view tagBytes)
{
    return "\"" + tag::cp1250::toUtf8(tagBytes) + "\"";
}

// The report of one file: its first line carries the name, the others are
// indented below it.
class FileReport {
public:
    explicit FileReport(std::string_view name)
        : name_(tag::trimmed(name))
    {
    }

    void add(std::string text) { changes_.push_back(std::move(text)); }
    bool changes() const { return !changes_.empty(); }

    Outcome outcome(std::string_view whenNothing) const
    {
        Outcome outcome;
        outcome.reportLine = name_ + std::string(kArrow);
        if (changes_.empty()) {
            outcome.reportLine += whenNothing;
            return outcome;
        }
        outcome.reportLine += changes_.front();
        for (std::size_t i = 1; i < changes_.size(); ++i)
            outcome.details.push_back(std::string(kIndent) + changes_[i]);
        outcome.counted = true;
        return outcome;
    }

private:
    std::string name_;
    std::vector<std::string> changes_;
};

std::string warning(std::string_view text) { return "  [! " + std::string(text) + "]"; }

// Before and after of every field that differs between two records, with
// the warnings a user must see before losing something.
void compareRecords(FileReport& report, const Shown& shown, const Bytes& afterBytes,
                    const std::vector<std::pair<Field, std::string>>& cutFields)
{
    const bool tagged = shown.kind == Shown::Kind::Tag;
    if (!tagged)
        report.add("new tag");
    const tag::Record before = tagged ? tag::Record::parse(shown.record) : tag::Record{};
    const tag::Record after = tag::Record::parse(afterBytes);
    const std::tuple<const char*, Field, const std::string*, const std::string*> fields[] = {
        {"title", kTitle, &before.title, &after.title},
        {"artist", kArtist, &before.artist, &after.artist},
        {"album", tag::id3v1::kAlbum, &before.album, &after.album},
        {"year", tag::id3v1::kYear, &before.year, &after.year},
        {"comment", tag::id3v1::kComment, &before.comment, &after.comment},
    };
    for (const auto& [label, field, old, now] : fields) {
        if (*old == *now)
            continue;
        std::string line = std::string(label) + ": " + quoted(*old) + " -> " + quoted(*now);
        if (!old->empty() && now->empty())
            line += warning("becomes empty");
        for (const auto& [cut, whole] : cutFields) {
            if (cut.offset == field.offset)
                line += warning("cut to 30 characters from " + quoted(whole));
        }
        report.add(std::move(line));
    }
    if (before.genre != after.genre) {
        const auto name = [](std::uint8_t genre) {
            const std::string_view text = tag::genreName(genre);
            return text.empty() ? std::string("none") : quoted(text);
        };
        report.add("genre: " + name(before.genre) + " -> " + name(after.genre));
    }
    if (before.track != 0 && after.track != before.track)
        report.add("track: " + std::to_string(before.track) + " -> none" + warning("track number overwritten"));
}

Bytes patched(const Shown& before, const TagPatch& patch)
{
    return before.kind == Shown::Kind::Tag ? patch.appliedTo(before.record) : patch.created;
}

Outcome unreadable(std::string_view name, int error)
{
    Outcome outcome;
    outcome.error = error;
    outcome.reportLine = tag::trim(name) + std::string(kArrow) + "*** CANNOT BE READ ***";
    return outcome;
}

// The part of a name that a field is cut from, when it is longer than the
// field: the text the user would lose.
std::vector<std::pair<Field, std::string>> cutParts(std::string_view name, std::string_view delimiter)
{
    constexpr std::size_t kExtension = 4;
    const std::string_view stem = name.substr(0, name.size() >= kExtension ? name.size() - kExtension : 0);
    const std::size_t at = delimiter.empty() ? std::string_view::npos : stem.find(delimiter);
    std::vector<std::pair<Field, std::string_view>> parts;
    if (at == std::string_view::npos)
        parts = {{kTitle, stem}};
    else
        parts = {{kArtist, stem.substr(0, at)}, {kTitle, stem.substr(at + delimiter.size())}};
    std::vector<std::pair<Field, std::string>> cut;
    for (const auto& [field, part] : parts) {
        const std::string bytes = tag::trim(tag::cp1250::fromUtf8Lossy(tag::unicode::composed(part)));
        if (bytes.size() > field.width)
            cut.emplace_back(field, bytes);
    }
    return cut;
}

} // namespace

Job massTagPreview(const MassTagSettings& settings)
{
    return {[patch = massTagPatch(settings)](const std::string& path, std::string_view name) {
                const Shown before = readFile(path);
                if (before.kind == Shown::Kind::Unreadable)
                    return unreadable(name, before.error);
                FileReport report(name);
                compareRecords(report, before, patched(before, patch), {});
                return report.outcome("no change");
            },
            true, "Would change ", false};
}

Job tagsFromNamesPreview(const TagsFromNamesSettings& settings)
{
    return {[settings](const std::string& path, std::string_view name) {
                const Shown before = readFile(path);
                if (before.kind == Shown::Kind::Unreadable)
                    return unreadable(name, before.error);
                const TagPatch patch = namesPatch(name, settings);
                FileReport report(name);
                compareRecords(report, before, patched(before, patch), cutParts(name, settings.delimiter));
                if (settings.delimiter.empty() || name.find(settings.delimiter) == std::string_view::npos)
                    report.add(std::string("the name has no delimiter: all of it is the title")
                               + warning("no delimiter"));
                return report.outcome("no change");
            },
            true, "Would change ", false};
}

Job namesFromTagsPreview(const NamesFromTagsSettings& settings)
{
    // The names the run would have made and freed so far: a later file
    // meets them as the run would.
    struct Plan {
        std::set<std::string> taken;
        std::set<std::string> freed;
    };
    auto plan = std::make_shared<Plan>();
    return {[settings, plan](const std::string& path, std::string_view name) {
                Outcome outcome;
                const Shown before = readFile(path);
                if (before.kind == Shown::Kind::Unreadable)
                    return unreadable(name, before.error);
                outcome.reportLine = tag::trim(name);
                if (before.kind == Shown::Kind::NoTag) {
                    outcome.reportLine += "  ==>  *** NO TAG FOUND *** !";
                    return outcome;
                }
                const tag::Record fields = tag::Record::parse(before.record);
                const std::string newName = nameFromTag(fields, settings);
                outcome.reportLine += kArrow;
                outcome.reportLine += tag::trimmed(newName);
                const std::string folder(path.substr(0, path.size() - files::fileNameOf(path).size()));
                const auto exists = [&](const std::string& candidate) {
                    if (plan->taken.count(candidate))
                        return true;
                    if (plan->freed.count(candidate))
                        return false;
                    return files::nameExists(folder + candidate);
                };
                std::vector<std::string> warnings;
                if (newName == name) {
                    outcome.reportLine = tag::trim(name) + std::string(kArrow) + "no change";
                    return outcome;
                }
                if (!files::isPlainFileName(newName) || !files::fitsNameLimit(newName))
                    warnings.push_back("cannot be a name: the run fails here");
                else if (exists(newName))
                    warnings.push_back("another file has this name: the run fails here");
                if (fields.artist.empty())
                    warnings.push_back("the artist is empty");
                if (fields.title.empty())
                    warnings.push_back("the title is empty");
                // A title that fills its field may be the cut of a longer one
                // that only the file name still holds.
                const std::string title = tag::cp1250::toUtf8(fields.title);
                if (title.size() >= kTitle.width && name.find(title) != std::string_view::npos
                    && name.find(title) + title.size() + 4 < name.size())
                    warnings.push_back("the title in the name is longer than in the tag");
                if (!name.empty() && name.front() >= '0' && name.front() <= '9'
                    && !(newName.front() >= '0' && newName.front() <= '9'))
                    warnings.push_back("the number in front of the name is dropped");
                for (const std::string& text : warnings)
                    outcome.reportLine += warning(text);
                if (warnings.empty() || warnings.front().find("the run fails") == std::string::npos) {
                    plan->freed.insert(std::string(name));
                    plan->taken.erase(std::string(name));
                    plan->taken.insert(newName);
                    plan->freed.erase(newName);
                    outcome.counted = true;
                }
                return outcome;
            },
            false, "Would rename ", false};
}

} // namespace batch
