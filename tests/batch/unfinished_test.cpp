#include "batch/Undo.h"
#include "journal/Unfinished.h"

#include "journal/Journal.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace journal;

namespace {

const std::string kAudio = std::string(3000, '\xAA');
const std::string kOldTag = "TAG" + std::string(124, 'o') + '\x11';
const std::string kNewTag = "TAG" + std::string(124, 'n') + '\x22';

FileEnd endOf(const std::string& content)
{
    const std::size_t tail = std::min<std::size_t>(content.size(), 128);
    return {static_cast<std::int64_t>(content.size()), content.substr(content.size() - tail)};
}

class UnfinishedTest : public ::testing::Test {
protected:
    TempDir music;
    TempDir stateDir;
    std::string state = stateDir.path().string();
    std::string folder = music.path().string();

    // A run over `files` files, each change recorded and made, that ends
    // closing its journal or, when `killed`, killed before it could.
    void runOver(int files, bool killed)
    {
        for (int i = 0; i < files; ++i)
            writeBytes(music.file(name(i)), kAudio + kOldTag);
#ifndef _WIN32
        const pid_t child = killed ? fork() : 0;
        ASSERT_GE(child, 0);
        if (child == 0) {
            changeAll(files, killed);
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
#else
        // Without fork there is no run to kill.
        ASSERT_FALSE(killed);
        changeAll(files, false);
#endif
    }

    static std::string name(int i) { return "song" + std::to_string(i) + ".mp3"; }

private:
    void changeAll(int files, [[maybe_unused]] bool killed)
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        for (int i = 0; i < files; ++i) {
            writer->record(TagChange{name(i), endOf(kAudio + kOldTag), endOf(kAudio + kNewTag)});
            writeBytes(music.file(name(i)), kAudio + kNewTag);
        }
#ifndef _WIN32
        // Killed while the journal is still open.
        if (killed)
            raise(SIGKILL);
#endif
    }
};

} // namespace

TEST_F(UnfinishedTest, AFinishedRunIsNone)
{
    runOver(3, false);
    EXPECT_FALSE(unfinishedRun(state, folder));
    // No journal at all.
    EXPECT_FALSE(unfinishedRun(state, "/no/such/folder"));
}

#ifndef _WIN32
TEST_F(UnfinishedTest, AKilledRunIsToldWithTheFilesItChanged)
{
    runOver(3, true);
    const auto found = unfinishedRun(state, folder);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->files, 3);
    EXPECT_EQ(found->what, "Mass tag");
    EXPECT_EQ(found->path, list(state, folder).back());
    // Asking again changes nothing: telling the user once is the window's job.
    EXPECT_TRUE(unfinishedRun(state, folder));

    // While another run holds the folder its open journal is no sign.
    {
        auto busy = Writer::begin(state, folder, "Mass tag");
        ASSERT_TRUE(busy);
        EXPECT_FALSE(unfinishedRun(state, folder));
    }

    // Taken back, there is nothing left to tell.
    EXPECT_TRUE(batch::undo(state, folder, [](std::string_view) {}).found);
    EXPECT_EQ(readBytes(music.file(name(0))), kAudio + kOldTag);
    EXPECT_FALSE(unfinishedRun(state, folder));
}

TEST_F(UnfinishedTest, ARunFinishedAfterTheKilledOneHidesIt)
{
    runOver(2, true);
    ASSERT_TRUE(unfinishedRun(state, folder));
    runOver(1, false);
    EXPECT_FALSE(unfinishedRun(state, folder));
}

TEST_F(UnfinishedTest, AKilledRunThatChangedNothingIsNone)
{
    runOver(0, true);
    EXPECT_FALSE(unfinishedRun(state, folder));
}
#endif
