// The journal attacked on purpose: damaged and foreign files in the state
// folder, two processes on one folder, a full disk. Undo must never touch a
// file it cannot vouch for, and must say what it could not do.

#include "journal/Journal.h"
#include "batch/Undo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace journal;
using namespace batch;

namespace {

const std::string kAudio = std::string(2000, '\xAA');
const std::string kOldTag = "TAG" + std::string(124, 'o') + '\x11';
const std::string kNewTag = "TAG" + std::string(124, 'n') + '\x22';
const char* const kNames[] = {"a.mp3", "b.mp3", "c.mp3"};

FileEnd endOf(const std::string& content)
{
    const std::size_t tail = std::min<std::size_t>(content.size(), 128);
    return {static_cast<std::int64_t>(content.size()), content.substr(content.size() - tail)};
}

struct Outcome {
    UndoResult result;
    std::vector<std::string> lines;
};

// A run over three files, recorded and made; the offsets where each change's
// record begins and where the journal ends.
class AttackTest : public ::testing::Test {
protected:
    TempDir music;
    TempDir stateDir;
    std::string state = stateDir.path().string();
    std::string folder = music.path().string();
    std::string path;
    std::string whole;
    std::vector<std::size_t> starts;

    void SetUp() override
    {
        for (const char* name : kNames)
            writeBytes(music.file(name), kAudio + kOldTag);
        auto writer = Writer::begin(state, folder, "Mass tag");
        ASSERT_TRUE(writer);
        for (const char* name : kNames) {
            ASSERT_TRUE(writer->record(TagChange{name, endOf(kAudio + kOldTag), endOf(kAudio + kNewTag)}));
            writeBytes(music.file(name), kAudio + kNewTag);
        }
        path = writer->path();
        writer.reset();
        whole = readBytes(path);
        starts = blockStarts(whole);
        ASSERT_EQ(starts.size(), 5u); // the header, three changes, the end
    }

    // Where each block begins: after the 8 bytes of the magic, a block is
    // its kind, a 4-byte length, the payload and a 4-byte checksum.
    static std::vector<std::size_t> blockStarts(const std::string& bytes)
    {
        std::vector<std::size_t> found;
        std::size_t at = 8;
        while (at + 5 <= bytes.size()) {
            found.push_back(at);
            std::uint32_t size = 0;
            for (int i = 0; i < 4; ++i)
                size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1 + i])) << (8 * i);
            at += 9 + size;
        }
        found.push_back(at);
        return found;
    }

    Outcome takeBack()
    {
        Outcome outcome;
        outcome.result = undo(state, folder, [&](std::string_view line) { outcome.lines.emplace_back(line); });
        return outcome;
    }

    std::string bytes(const char* name) { return readBytes(music.file(name)); }
};

} // namespace

namespace {

struct Damage {
    std::string name;
    std::string journal;
    std::vector<bool> restored; // a, b, c
    int unreadable;
};

} // namespace

// Journals cut short at every length of a change, with every byte of a change
// flipped, and as a killed run leaves them. Undo restores what it can read,
// and says how many records it could not; what a killed run was writing when
// it died is no damage.
TEST_F(AttackTest, DamagedJournalsAreUndoneAsFarAsTheyReadAndSaySo)
{
    const std::string room(65536, '\0');
    std::vector<Damage> rows{
        {"whole", whole, {true, true, true}, 0},
        {"cut after the second change", whole.substr(0, starts[3]), {true, true, false}, 0},
        {"killed with room after the last change", whole + room, {true, true, true}, 0},
    };
    for (std::size_t cut = starts[3] + 1; cut < starts[4]; ++cut)
        rows.push_back({"cut inside the third change at " + std::to_string(cut), whole.substr(0, cut),
                        {true, true, false}, 1});
    for (std::size_t cut = starts[2] + 1; cut < starts[3]; cut += 13)
        rows.push_back({"cut inside the second change at " + std::to_string(cut), whole.substr(0, cut),
                        {true, false, false}, 1});
    for (std::size_t at = starts[2]; at < starts[3]; ++at) {
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        rows.push_back({"byte flipped at " + std::to_string(at), flipped, {true, false, true}, 1});
    }
    // Killed while copying the third record in: its change was never made.
    for (std::size_t copied = 1; copied < starts[4] - starts[3]; copied += 7)
        rows.push_back({"killed copying the third change, " + std::to_string(copied) + " bytes in",
                        whole.substr(0, starts[3] + copied) + room, {true, true, false}, 0});

    const std::string dir = std::filesystem::path(path).parent_path().string();
    for (const Damage& row : rows) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename() != "lock")
                std::filesystem::remove(entry.path());
        }
        writeBytes(path, row.journal);
        for (const char* name : kNames)
            writeBytes(music.file(name), kAudio + kNewTag);

        const Outcome outcome = takeBack();
        EXPECT_TRUE(outcome.result.found) << row.name;
        EXPECT_EQ(outcome.result.unreadable, row.unreadable) << row.name;
        EXPECT_EQ(outcome.result.damaged(), row.unreadable > 0) << row.name;
        EXPECT_EQ(outcome.result.complete(), row.unreadable == 0) << row.name;
        const bool saysDamaged = outcome.lines.back() == "*** THE JOURNAL IS DAMAGED: 1 RECORDS COULD NOT BE READ ***";
        EXPECT_EQ(saysDamaged, row.unreadable > 0) << row.name << ": " << outcome.lines.back();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bytes(kNames[i]), kAudio + (row.restored[i] ? kOldTag : kNewTag)) << row.name << " " << kNames[i];
    }
}

#ifndef _WIN32
// What is not a journal, under a journal's name newer than the real one: a
// named pipe, a link to a device, a huge sparse file, a damaged header.
// Undo neither waits nor runs out of memory: it sets the thing aside, says
// so, touches no file, and the next undo takes the real journal.
TEST_F(AttackTest, WhatIsNotAJournalIsSetAsideUntouched)
{
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const std::string newer = dir + "/0000000002.journal";
    struct Row {
        std::string name;
        std::function<void()> make;
    };
    const Row rows[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(newer.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", newer); }},
        {"link to a journal", [&] { std::filesystem::create_symlink(path, newer); }},
        {"sparse 10 GB",
         [&] {
             writeBytes(newer, whole);
             std::filesystem::resize_file(newer, std::uintmax_t{10} << 30);
         }},
        {"header flipped",
         [&] {
             std::string bad = whole;
             bad[12] = static_cast<char>(bad[12] ^ 1);
             writeBytes(newer, bad);
         }},
        {"a folder", [&] { std::filesystem::create_directory(newer); }},
    };
    for (const Row& row : rows) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename() != "lock")
                std::filesystem::remove_all(entry.path());
        }
        writeBytes(path, whole);
        row.make();
        for (const char* name : kNames)
            writeBytes(music.file(name), kAudio + kNewTag);

        Outcome outcome = takeBack();
        EXPECT_TRUE(outcome.result.damaged()) << row.name;
        EXPECT_FALSE(outcome.result.complete()) << row.name;
        EXPECT_EQ(outcome.lines.back(),
                  "*** THE JOURNAL 0000000002.journal CANNOT BE READ: IT IS SET ASIDE AS 0000000002.damaged ***")
            << row.name;
        for (const char* name : kNames)
            EXPECT_EQ(bytes(name), kAudio + kNewTag) << row.name;

        outcome = takeBack();
        EXPECT_TRUE(outcome.result.complete()) << row.name;
        for (const char* name : kNames)
            EXPECT_EQ(bytes(name), kAudio + kOldTag) << row.name;
    }
}
#endif

// Names of journals are numbers of at most 19 digits and nothing else; a
// stray name is passed over, and never makes the newest run the oldest.
TEST_F(AttackTest, StrayNamesArePassedOver)
{
    const std::string dir = std::filesystem::path(path).parent_path().string();
    for (const char* stray : {"18446744073709551617.journal", "18446744073709551615.journal",
                              "99999999999999999999.undone", "12a.journal", "+5.journal", "-1.journal", " 7.journal",
                              "0x10.journal", "5.journal.bak", ".journal", "00000000000000000001.journal"})
        writeBytes(dir + "/" + stray, whole);
    EXPECT_EQ(list(state, folder), std::vector<std::string>{path});
    {
        auto writer = Writer::begin(state, folder, "Editor");
        ASSERT_TRUE(writer->record(TagChange{"a.mp3", endOf(kAudio + kNewTag), endOf(kAudio + kOldTag)}));
        writeBytes(music.file("a.mp3"), kAudio + kOldTag);
        EXPECT_EQ(writer->path(), dir + "/0000000002.journal");
    }
    // The newest run first: the editor's write, then the three files.
    Outcome outcome = takeBack();
    EXPECT_TRUE(outcome.lines[3].starts_with("Undoing : Editor, ")) << outcome.lines[3];
    EXPECT_EQ(bytes("a.mp3"), kAudio + kNewTag);
    outcome = takeBack();
    EXPECT_TRUE(outcome.result.complete());
    for (const char* name : kNames)
        EXPECT_EQ(bytes(name), kAudio + kOldTag);
}

#ifndef _WIN32
// The journal folder is the user's alone, however the umask is set, also
// where an earlier version made it with the umask's mode.
TEST_F(AttackTest, TheJournalFolderIsTheUsersAlone)
{
    const mode_t old = ::umask(022);
    const std::string fresh = state + "/deeper/ondrel";
    {
        auto writer = Writer::begin(fresh, folder, "Mass tag");
        ASSERT_TRUE(writer);
    }
    const auto mode = [](const std::string& p) { return std::filesystem::status(p).permissions(); };
    EXPECT_EQ(mode(state + "/deeper"), std::filesystem::perms::owner_all);
    EXPECT_EQ(mode(fresh), std::filesystem::perms::owner_all);
    EXPECT_EQ(mode(journalFolder(fresh, folder)), std::filesystem::perms::owner_all);

    const std::string dir = journalFolder(state, folder);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                          | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                                          | std::filesystem::perms::others_exec);
    Writer::begin(state, folder, "Mass tag");
    EXPECT_EQ(mode(dir), std::filesystem::perms::owner_all);
    ::umask(old);
}

// One run, undo or redo at a time on a folder, in one process or two: the
// second is refused with the reason and changes nothing, and the lock goes
// with its holder, also when that is killed.
TEST_F(AttackTest, OneHolderAtATime)
{
    std::string error;
    auto first = Writer::begin(state, folder, "Mass tag");
    ASSERT_TRUE(first);
    EXPECT_FALSE(Writer::begin(state, folder, "Mass tag", &error));
    EXPECT_EQ(error, "Another run, undo or redo is changing the files of this folder; try again when it has finished.");
    Outcome outcome = takeBack();
    EXPECT_FALSE(outcome.result.found);
    EXPECT_EQ(outcome.result.refused, error);
    EXPECT_EQ(outcome.lines.back(), error);
    EXPECT_FALSE(redo(state, folder, [](std::string_view) {}).refused.empty());
    for (const char* name : kNames)
        EXPECT_EQ(bytes(name), kAudio + kNewTag);
    // Another folder is another lock.
    TempDir elsewhere;
    EXPECT_TRUE(Writer::begin(state, elsewhere.path().string(), "Mass tag"));
    first.reset();

    // A run in another process, killed while it holds the folder.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto writer = Writer::begin(state, folder, "Editor");
        if (!writer || !writer->record(TagChange{"a.mp3", endOf(kAudio + kNewTag), endOf(kAudio + kOldTag)}))
            ::_exit(1);
        writeBytes(music.file("a.mp3"), kAudio + kOldTag);
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(Writer::begin(state, folder, "Mass tag"));
    outcome = takeBack();
    EXPECT_FALSE(outcome.result.refused.empty());
    EXPECT_EQ(bytes("a.mp3"), kAudio + kOldTag);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Its change is the newest, and is taken back first.
    outcome = takeBack();
    EXPECT_TRUE(outcome.result.complete());
    EXPECT_TRUE(outcome.lines[3].starts_with("Undoing : Editor, ")) << outcome.lines[3];
    EXPECT_EQ(bytes("a.mp3"), kAudio + kNewTag);
}

// Two processes making runs on one folder as fast as they can: every run
// that was let begin has a journal of its own, each readable.
TEST_F(AttackTest, TwoProcessesNeverShareAJournalNumber)
{
    constexpr int kRuns = 20;
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int made = 0; made < kRuns;) {
                auto writer = Writer::begin(state, folder, "Editor");
                if (!writer)
                    continue;
                if (!writer->record(TagChange{"a.mp3", endOf(kAudio + kNewTag), endOf(kAudio + kOldTag)}))
                    ::_exit(1);
                ++made;
            }
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto paths = list(state, folder);
    ASSERT_EQ(paths.size(), 1u + 2 * kRuns);
    for (const std::string& p : paths) {
        const auto journal = read(p);
        ASSERT_TRUE(journal) << p;
        EXPECT_EQ(journal->unreadable, 0) << p;
    }
}

// The journal's disk fills during a run: the record that does not fit is
// refused (the change is not made), the writer says so, and every change
// recorded before stays whole. On a file system of 256 KiB, in a mount
// namespace of a child of its own.
TEST(JournalDisk, AFullDiskRefusesTheRecordCleanly)
{
    TempDir music;
    TempDir state;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", state.path().c_str(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(77);
        auto writer = Writer::begin(state.path().string(), music.path().string(), "Mass tag");
        if (!writer)
            ::_exit(2);
        std::size_t recorded = 0;
        const std::string name(200, 'n');
        while (recorded < 100000
               && writer->record(TagChange{name + std::to_string(recorded), endOf(kAudio + kOldTag),
                                           endOf(kAudio + kNewTag + "!")}))
            ++recorded;
        if (!writer->failed() || recorded == 0 || recorded == 100000)
            ::_exit(3);
        // Once refused, always refused: the run stops there.
        if (writer->record(TagChange{"x.mp3", endOf(kAudio), endOf(kAudio + kNewTag)}))
            ::_exit(4);
        const std::string path = writer->path();
        writer.reset();
        const auto journal = read(path);
        if (!journal || journal->changes.size() != recorded || journal->unreadable != 0)
            ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no small file system can be mounted here (needs CAP_SYS_ADMIN)";
    ASSERT_FALSE(WIFSIGNALED(status)) << "the writer died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif
