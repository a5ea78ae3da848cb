// Each step names the system's reason for a file it could not do, so a
// front end without error boxes can say why.

#include "BatchFixture.h"
#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Preview.h"
#include "batch/Report.h"
#include "batch/TagsFromNames.h"

#include <cerrno>
#include <filesystem>

namespace {

batch::MassTagSettings artistOnly()
{
    batch::MassTagSettings s;
    s.fields.artist = "Nova";
    s.setArtist = true;
    return s;
}

} // namespace

TEST(Reason, EachJobAndPreviewNamesWhyAFileCouldNotBeOpened)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.mp3"));
    const struct {
        const char* what;
        batch::Job job;
    } jobs[] = {
        {"mass tag", batch::massTagJob(artistOnly())},
        {"tags from names", batch::tagsFromNamesJob({"-", false})},
        {"names from tags", batch::namesFromTagsJob({"-", false})},
        {"mass tag preview", batch::massTagPreview(artistOnly())},
        {"names from tags preview", batch::namesFromTagsPreview({"-", false})},
    };
    for (const auto& [what, job] : jobs) {
        SCOPED_TRACE(what);
        EXPECT_EQ(batch::runFile(dir.file("missing.mp3"), job).error, ENOENT);
        EXPECT_EQ(batch::runFile(dir.file("folder.mp3"), job).error, EISDIR);
    }
}

TEST(Reason, DoneFilesHaveNone)
{
    TempDir dir;
    writeBytes(dir.file("Artist - Title.mp3"), kAudio + RecordBuilder().title("T").artist("A").bytes());
    EXPECT_EQ(batch::runFile(dir.file("Artist - Title.mp3"), batch::massTagJob(artistOnly())).error, 0);
    EXPECT_EQ(batch::runFile(dir.file("Artist - Title.mp3"), batch::tagsFromNamesJob({"-", false})).error, 0);
}

TEST(Reason, RenamesThatFail)
{
    TempDir dir;
    const std::string tagged = kAudio + RecordBuilder().title("Title").artist("Artist").bytes();
    writeBytes(dir.file("a.mp3"), tagged);
    writeBytes(dir.file("Artist - Title.mp3"), "in the way");
    writeBytes(dir.file("b.mp3"), kAudio + RecordBuilder().title("T").artist("Pop/Rock").bytes());
    const batch::Job job = batch::namesFromTagsJob({"-", false});

    const batch::Outcome inTheWay = batch::runFile(dir.file("a.mp3"), job);
    EXPECT_EQ(inTheWay.reportLine, "a.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(inTheWay.error, EEXIST);
    // A name with a delimiter is the tag's fault, not the system's.
    const batch::Outcome notAName = batch::runFile(dir.file("b.mp3"), job);
    EXPECT_EQ(notAName.reportLine, "b.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(notAName.error, 0);
}

// The full disk is a file size limit (setrlimit): POSIX only.
#ifndef _WIN32
TEST(Reason, AFailedWriteNamesTheSystemsReason)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), kAudio);
    const FileSizeLimit limit(kAudio.size() + 10);
    const batch::Outcome outcome = batch::runFile(dir.file("a.mp3"), batch::massTagJob(artistOnly()));
    EXPECT_EQ(outcome.reportLine, "a.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(outcome.error, EFBIG);
}
#endif

// A file another program changed between the read and the write is left as
// it is, and the reason says so in words, not as the code the guard uses.
TEST(Reason, AFileChangedSinceItWasReadIsSaidSo)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), kAudio + RecordBuilder().title("Old").bytes());
    const std::string theirs = kAudio + RecordBuilder().title("Theirs").bytes();
    tag::testing::setBeforeWrite([&](const std::string& path) { writeBytes(path, theirs); });
    const batch::Outcome outcome = batch::runFile(dir.file("a.mp3"), batch::massTagJob(artistOnly()));
    tag::testing::setBeforeWrite({});
    EXPECT_EQ(readBytes(dir.file("a.mp3")), theirs);
    EXPECT_EQ(outcome.error, tag::kChangedSinceRead);
    EXPECT_EQ(batch::failureReason(outcome), "The file changed since it was read, so it was left as it is.");
}
