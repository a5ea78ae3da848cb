// The tag file access over any file contents, through the steps that write
// and rename: mass tag, tags from names, the editor's write and names from
// tags, each run on the file as the step before left it.
//
// Whatever a file holds: no byte of its audio changes (everything before
// its last 128 bytes when they are a tag, else the whole file), it grows by
// 0 or 128 bytes, a record written is one whole record, and a rename leaves
// exactly one file with the same bytes, under a name it can have.

#include "FuzzSupport.h"

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/TagsFromNames.h"
#include "browse/TagEditor.h"
#include "browse/TagViewer.h"
#include "files/Paths.h"
#include "tag/Id3v1.h"

#include <algorithm>
#include <map>

namespace id3v1 = tag::id3v1;
using id3v1::Bytes;

namespace {

constexpr std::size_t kRecord = id3v1::kRecordSize;

using Folder = std::map<std::string, std::string>;

Folder contentsOf(const std::string& folder)
{
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    return files;
}

bool endsInTag(const std::string& bytes)
{
    return bytes.size() >= kRecord && bytes.compare(bytes.size() - kRecord, 3, id3v1::kMarkerText) == 0;
}

Bytes tailOf(const std::string& bytes)
{
    Bytes tail{};
    std::copy(bytes.end() - kRecord, bytes.end(), tail.begin());
    return tail;
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file's bytes after a run's patch: its tag changed, or the patch's record
// appended when it has none.
std::string patched(const std::string& bytes, const batch::TagPatch& patch)
{
    if (!endsInTag(bytes))
        return bytes + text(patch.created);
    return bytes.substr(0, bytes.size() - kRecord) + text(patch.appliedTo(tailOf(bytes)));
}

// A name as a folder can hold it, listed as an MP3.
std::string fileNameFrom(std::string_view bytes)
{
    std::string name(bytes);
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension == ".mp3" ? name : name + ".mp3";
}

class Scene {
public:
    Scene(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

    std::string path() const { return files::pathInFolder(folder_, name_); }
    const std::string& name() const { return name_; }

    // A step that writes the tag: only the file changes, and into what
    // `expected` makes of its bytes before.
    template <typename Step, typename Expected>
    void checkWrite(Step step, Expected expected)
    {
        const Folder before = contentsOf(folder_);
        const std::string old = before.at(name_);
        const bool written = step();
        Folder after = contentsOf(folder_);
        FUZZ_CHECK(after.size() == before.size() && after.count(name_) == 1);
        const std::string now = after.at(name_);
        after[name_] = old;
        FUZZ_CHECK(after == before);

        FUZZ_CHECK(now.size() == old.size() || now.size() == old.size() + kRecord);
        const std::size_t audio = endsInTag(old) ? old.size() - kRecord : old.size();
        FUZZ_CHECK(now.compare(0, audio, old, 0, audio) == 0);
        FUZZ_CHECK(now == old || endsInTag(now));
        // Nothing else writes to the file: every write goes through.
        FUZZ_CHECK(written);
        FUZZ_CHECK(now == expected(old));
    }

    // The rename after the tag: the file keeps its bytes under exactly one
    // name, the old or the new, and no other file is touched.
    void checkRename(const batch::NamesFromTagsSettings& settings, bool bystander)
    {
        const std::string old = readBytes(path());
        const bool tagged = endsInTag(old);
        const std::string newName = tagged ? batch::nameFromTag(tag::Record::parse(tailOf(old)), settings) : "";
        const bool plain = tagged && files::isPlainFileName(newName);
        // Another file under the new name is never replaced.
        const bool inTheWay = bystander && plain && newName != name_;
        if (inTheWay)
            writeBytes(files::pathInFolder(folder_, newName), "another file");
        const Folder before = contentsOf(folder_);

        const batch::Outcome outcome = batch::nameFromTagFile(path(), settings);
        const Folder after = contentsOf(folder_);
        FUZZ_CHECK(after.size() == before.size());
        FUZZ_CHECK(outcome.counted == (plain && !inTheWay));
        if (outcome.counted) {
            fuzz::checkNewName(newName);
            Folder expected = before;
            expected.erase(name_);
            expected[newName] = old;
            FUZZ_CHECK(after == expected);
            name_ = newName;
        } else {
            FUZZ_CHECK(after == before);
        }
    }

private:
    std::string folder_;
    std::string name_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t steps = input.byte();
    const std::uint8_t rows = input.byte();
    const std::uint8_t genre = input.byte();
    const std::string delimiter(input.text(4));
    Scene scene(fuzz::emptyScratch(), fileNameFrom(input.text(48)));
    tag::Record fields;
    fields.genre = genre;
    for (std::string* field : {&fields.title, &fields.artist, &fields.album, &fields.year, &fields.comment})
        *field = input.text(40);
    writeBytes(scene.path(), std::string(input.rest()));

    if (steps & 1) {
        batch::MassTagSettings settings{fields,        (rows & 1) != 0,  (rows & 2) != 0, (rows & 4) != 0,
                                        (rows & 8) != 0, (rows & 16) != 0, (rows & 32) != 0};
        const batch::TagPatch patch = batch::massTagPatch(settings);
        scene.checkWrite([&] { return batch::massTagFile(scene.path(), patch).counted; },
                         [&](const std::string& old) { return patched(old, patch); });
    }
    if (steps & 2) {
        const batch::TagsFromNamesSettings settings{delimiter, (steps & 64) != 0};
        const batch::TagPatch patch = batch::namesPatch(scene.name(), settings);
        scene.checkWrite([&] { return batch::tagsFromNameFile(scene.path(), settings).counted; },
                         [&](const std::string& old) { return patched(old, patch); });
    }
    if (steps & 4) {
        // As the viewer found the file; a view that went stale since says
        // the opposite.
        tag::TagFile file;
        const auto shown = browse::readShownTag(file, scene.path());
        FUZZ_CHECK(shown.has_value());
        const bool tagExists = shown->tag.has_value() != ((steps & 16) != 0);
        const auto write = [&] {
            return browse::writeEditorTag(file, scene.path(), tagExists, fields).status == browse::WriteStatus::Written;
        };
        // Over a tag the editor keeps its track number; otherwise, or when
        // told there is none, it appends.
        const auto expected = [&](const std::string& old) {
            tag::Record record = fields;
            record.track = 0;
            if (!tagExists || !endsInTag(old))
                return old + text(record.render());
            record.track = id3v1::trackNumber(tailOf(old));
            return old.substr(0, old.size() - kRecord) + text(record.render());
        };
        scene.checkWrite(write, expected);
    }
    if (steps & 8)
        scene.checkRename({delimiter, (steps & 128) != 0}, (steps & 32) != 0);
    return 0;
}
