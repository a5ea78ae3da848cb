// from-id3v2 on the command line: what it writes, what a dry run leaves,
// the files it is given, and undo.

#include "cli/Commands.h"
#include "v2/Id3v2.h"

#include "Id3v2Files.h"
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sets up one file with something to copy and one without: a.mp3 carries an ID3v2.4 tag and no
// ID3v1 record, b.mp3 the reverse. Each test runs the command line in-process style through run()
// and then compares output, exit status and file bytes, or snapshots of the music and journal
// folders, with what stood before.
class CliFromId3v2 : public CliFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so neither the base set-up nor the files are made, and
        // the test body does not run.
        if (!v2::readsValues())
            GTEST_SKIP() << "this build reads no ID3v2 values";
        CliFixture::SetUp();
        write("a.mp3", id3v24({{"TIT2", "Kaskad\u00E9r"}, {"TPE1", "El\u00E1n"}, {"TRCK", "3"}}) + kAudio);
        write("b.mp3", kAudio + RecordBuilder().title("Own").bytes());
    }
};

// The summary counts files filled, not files looked at: two are listed, one is counted.
const std::string kReport = "Status Report :\n----------------------\n\n"
                            "a.mp3  ==>  TAG FILLED FROM ID3v2.\n"
                            "b.mp3  ==>  NO ID3v2 TAG, left alone.\n"
                            "\nFilled tags from ID3v2 in 1 files.\n";

} // namespace

TEST_F(CliFromId3v2, DryRunWritesNothing)
{
    const auto music = snapshot(music_.path());
    // The journal folder is compared too, since a dry run that recorded a change would leave undo
    // something false to take back.
    const auto state = snapshot(state_.path());
    const Result dry = run({"from-id3v2", "--dry-run", folder_});
    EXPECT_EQ(dry.status, cli::kDone);
    EXPECT_EQ(dry.err, "");
    // Fields the ID3v2 tag lacks get no line. An empty old text shows as "", a missing track
    // number as none.
    EXPECT_EQ(dry.out, "Status Report :\n----------------------\n\n"
                       "a.mp3  ==>  new tag\n"
                       "       title: \"\" -> \"Kaskad\u00E9r\"\n"
                       "       artist: \"\" -> \"El\u00E1n\"\n"
                       "       track: none -> 3\n"
                       "b.mp3  ==>  NO ID3v2 TAG, left alone.\n"
                       "\nWould fill 1 files.\n");
    EXPECT_TRUE(snapshot(music_.path()) == music);
    EXPECT_TRUE(snapshot(state_.path()) == state);
}

TEST_F(CliFromId3v2, FillsTheFolderAndUndoTakesItBack)
{
    const std::string a = readBytes(file("a.mp3"));
    const std::string b = readBytes(file("b.mp3"));
    const Result filled = run({"from-id3v2", folder_});
    EXPECT_EQ(filled.status, cli::kDone);
    EXPECT_EQ(filled.err, "");
    EXPECT_EQ(filled.out, kReport);
    EXPECT_EQ(readBytes(file("b.mp3")), b);
    const Result listed = run({"list", folder_});
    // The genre column of a.mp3 stays empty: its tag names no genre, and a 0 in the new record
    // would list as Blues, as it does for b.mp3.
    EXPECT_EQ(listed.out, "a.mp3\tKaskad\u00E9r\tEl\u00E1n\t\t\t\t\t3\tID3v2.4: El\u00E1n \u2013 Kaskad\u00E9r\n"
                          "b.mp3\tOwn\t\t\tBlues\t\t\t\n");

    const Result undone = run({"undo", folder_});
    EXPECT_EQ(undone.status, cli::kDone) << undone.err;
    EXPECT_NE(undone.out.find("Undoing : ID3v1 from ID3v2, "), std::string::npos) << undone.out;
    // a.mp3 had no ID3v1 record, so undo has to take the whole record off again, not just blank
    // its fields.
    EXPECT_EQ(readBytes(file("a.mp3")), a);
    EXPECT_EQ(readBytes(file("b.mp3")), b);
}

// Files given by name, here and in a second folder: one run for each
// folder, each with its own journal.
TEST_F(CliFromId3v2, FilesOfTwoFolders)
{
    TempDir other;
    // The headings expected below are built from this same resolved spelling of the path.
    const std::string otherFolder = utf8Of(fs::canonical(other.path()));
    const std::string elsewhere = nativePath(otherFolder + "/c.mp3");
    writeBytes(elsewhere, id3v24({{"TALB", "Album"}}) + kAudio);
    const std::string c = readBytes(elsewhere);
    const std::string a = readBytes(file("a.mp3"));

    // a.mp3 is named twice, around a file of the other folder, yet is worked and counted once,
    // under the folder named first.
    const Result filled = run({"from-id3v2", file("a.mp3"), elsewhere, file("a.mp3")});
    EXPECT_EQ(filled.status, cli::kDone) << filled.err;
    EXPECT_EQ(filled.out, "==> " + folder_ + " <==\nStatus Report :\n----------------------\n\n"
                              "a.mp3  ==>  TAG FILLED FROM ID3v2.\n\nFilled tags from ID3v2 in 1 files.\n"
                              "\n==> " + otherFolder + " <==\nStatus Report :\n"
                              "----------------------\n\nc.mp3  ==>  TAG FILLED FROM ID3v2.\n\n"
                              "Filled tags from ID3v2 in 1 files.\n");
    EXPECT_NE(readBytes(elsewhere), c);
    EXPECT_EQ(run({"undo", otherFolder}).status, cli::kDone);
    EXPECT_EQ(readBytes(elsewhere), c);
    // Checked between the two undos: taking back the second folder must leave this one filled.
    EXPECT_NE(readBytes(file("a.mp3")), a);
    EXPECT_EQ(run({"undo", folder_}).status, cli::kDone);
    EXPECT_EQ(readBytes(file("a.mp3")), a);
}

TEST_F(CliFromId3v2, WrongCommandLinesWriteNothing)
{
    const auto music = snapshot(music_.path());
    // The rows name no folder: the option alone is enough for the refusal.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"from-id3v2", "--delimiter", "x"}, "ondrel-cli: option '--delimiter' does not apply to 'from-id3v2' (see ondrel-cli --help)\n"},
        {{"from-id3v2", "--title", "x"}, "ondrel-cli: option '--title' does not apply to 'from-id3v2' (see ondrel-cli --help)\n"},
    };
    for (const auto& [args, err] : rows) {
        const Result r = run(args);
        EXPECT_EQ(r.status, cli::kUsage);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.out, "");
    }
    // The snapshot predates the loop, so it covers both rows.
    EXPECT_TRUE(snapshot(music_.path()) == music);
}
