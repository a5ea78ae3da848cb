// Another program writes to a file while one of ours is about to: every
// byte the other program wrote must survive, and a write of ours that can
// no longer land where it was meant to is reported, not made.

#include "batch/MassTag.h"
#include "batch/TagsFromNames.h"
#include "browse/TagEditor.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace tag::id3v1;

namespace {

const std::string kAudio(3000, '\x5A');
const std::string kName = "Nova - Blue Sky.mp3";

enum class Other {
    Appends,            // as a recorder or a second tagger adding a block would
    RewritesSameLength, // new audio and another tag, the length unchanged
    CutsTheTag,         // a tag stripper
};

// What the other program does, through a descriptor of its own; gives the
// file's bytes as it left them.
std::string otherWrites(const std::string& path, Other other)
{
    const std::string before = readBytes(path);
    std::string bytes;
#ifdef _WIN32
    int flags = _O_WRONLY | _O_BINARY;
#else
    int flags = O_WRONLY | O_CLOEXEC;
#endif
    switch (other) {
    case Other::Appends:
        flags |= O_APPEND;
        bytes = "34 bytes of another program's data";
        break;
    case Other::RewritesSameLength:
        flags |= O_TRUNC;
        bytes = std::string(before.size() - 128, '\x33') + RecordBuilder().title("Theirs").genre(9).bytes();
        break;
    case Other::CutsTheTag:
        flags |= O_TRUNC;
        bytes = kAudio.substr(0, 2000);
        break;
    }
#ifdef _WIN32
    const int fd = _wopen(pathOfUtf8(path).c_str(), flags);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    _close(fd);
#else
    const int fd = ::open(path.c_str(), flags);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
#endif
    return other == Other::Appends ? before + bytes : bytes;
}

enum class Step { MassTag, TagsFromNames, CreateTag, EditorOverwrite };

struct StepResult {
    bool reportedWritten = false;
    bool reportedFailed = false;
};

// One step on the file, read through what the user is shown: the run's
// report line, or the editor's outcome.
tag::Record editorFields()
{
    tag::Record fields;
    fields.title = "Blue Sky";
    fields.artist = "Nova";
    fields.genre = tag::genreNumber("Pop");
    return fields;
}

StepResult runStep(Step step, const std::string& path)
{
    switch (step) {
    case Step::MassTag: {
        batch::MassTagSettings settings;
        settings.fields.title = "Mine";
        settings.setTitle = true;
        const batch::Outcome outcome = batch::massTagFile(path, batch::massTagPatch(settings));
        EXPECT_EQ(outcome.next, batch::Next::GoOn);
        return {outcome.counted && outcome.reportLine == kName + "  ==>  TAG APPLIED.",
                !outcome.counted && outcome.reportLine == kName + std::string(batch::kFailed)};
    }
    case Step::TagsFromNames: {
        const batch::Outcome outcome = batch::tagsFromNameFile(path, {"-", false});
        EXPECT_EQ(outcome.next, batch::Next::GoOn);
        return {outcome.counted && outcome.reportLine == kName + "  ==>  TAG Fields APPLIED.",
                !outcome.counted && outcome.reportLine == kName + std::string(batch::kFailed)};
    }
    case Step::CreateTag:
    case Step::EditorOverwrite: {
        tag::TagFile file;
        const browse::WriteResult result =
            browse::writeEditorTag(file, path, step == Step::EditorOverwrite, editorFields());
        const bool refused = result.status == browse::WriteStatus::WriteFailed && result.error == tag::kChangedSinceRead;
        if (refused) {
            EXPECT_NE(browse::writeErrorText(path, result.error).find("Another program changed the file"),
                      std::string::npos);
        }
        return {result.status == browse::WriteStatus::Written, refused};
    }
    }
    return {};
}

class BeforeWrite {
public:
    explicit BeforeWrite(std::function<void(const std::string&)> hook) { tag::testing::setBeforeWrite(std::move(hook)); }
    ~BeforeWrite() { tag::testing::setBeforeWrite({}); }
};

} // namespace

TEST(ConcurrentWrite, EveryByteAnotherProgramWroteSurvives)
{
    struct Row {
        const char* name;
        Step step;
        bool tagged;
    };
    // A tagged file gets its record overwritten, an untagged one a record
    // appended.
    const Row rows[] = {
        {"mass tag, tagged file", Step::MassTag, true},
        {"mass tag, untagged file", Step::MassTag, false},
        {"tags from names, tagged file", Step::TagsFromNames, true},
        {"tags from names, untagged file", Step::TagsFromNames, false},
        {"Create tag", Step::CreateTag, false},
        {"editor overwrite", Step::EditorOverwrite, true},
    };
    const std::pair<const char*, Other> others[] = {
        {"appends", Other::Appends},
        {"rewrites the file at the same length", Other::RewritesSameLength},
        {"cuts the tag off", Other::CutsTheTag},
    };
    for (const Row& row : rows) {
        for (const auto& [otherName, other] : others) {
            SCOPED_TRACE(std::string(row.name) + ", another program " + otherName);
            TempDir dir;
            const std::string path = dir.file(kName);
            writeBytes(path, row.tagged ? kAudio + RecordBuilder().title("Old").genre(3).bytes() : kAudio);

            int writes = 0;
            std::string left;
            const BeforeWrite pause([&](const std::string& about) {
                EXPECT_EQ(about, path);
                if (writes++ == 0)
                    left = otherWrites(path, other);
            });
            const StepResult result = runStep(row.step, path);
            EXPECT_EQ(writes, 1);

            const std::string after = readBytes(path);
            if (row.tagged) {
                // The record read is gone from where it was: nothing is written.
                EXPECT_TRUE(result.reportedFailed);
                EXPECT_EQ(after, left);
            } else {
                // The record goes after whatever the file holds by then.
                EXPECT_TRUE(result.reportedWritten);
                EXPECT_EQ(after.size(), left.size() + 128);
                EXPECT_EQ(after.substr(0, left.size()), left);
                EXPECT_EQ(after.substr(std::min(left.size(), after.size()), 3), "TAG");
            }
        }
    }
}
