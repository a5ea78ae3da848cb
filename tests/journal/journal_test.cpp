#include "journal/Journal.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace journal;

namespace {

const TagChange kTag{"a.mp3", {1000, std::string(128, 'x')}, {1128, "TAG" + std::string(125, ' ')}};
const RenameChange kRename{"b.mp3", "Artist - Title.mp3", std::string(128, 't')};

} // namespace

TEST(Journal, WhatIsRecordedReadsBack)
{
    TempDir state;
    {
        auto writer = Writer::begin(state.path().string(), "/music/album", "Mass tag");
        ASSERT_TRUE(writer);
        // Nothing is made until there is a change to record.
        EXPECT_TRUE(list(state.path().string(), "/music/album").empty());
        ASSERT_TRUE(writer->record(kTag));
        ASSERT_TRUE(writer->record(kRename));
    }
    const auto paths = list(state.path().string(), "/music/album");
    ASSERT_EQ(paths.size(), 1u);
    const auto journal = read(paths[0]);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->folder, "/music/album");
    EXPECT_EQ(journal->what, "Mass tag");
    EXPECT_FALSE(journal->undone);
    ASSERT_EQ(journal->changes.size(), 2u);
    const auto& tag = std::get<TagChange>(journal->changes[0]);
    EXPECT_EQ(tag.name, kTag.name);
    EXPECT_EQ(tag.before, kTag.before);
    EXPECT_EQ(tag.after, kTag.after);
    const auto& rename = std::get<RenameChange>(journal->changes[1]);
    EXPECT_EQ(rename.from, kRename.from);
    EXPECT_EQ(rename.to, kRename.to);
    EXPECT_EQ(rename.tail, kRename.tail);
    // Other folders keep journals of their own.
    EXPECT_TRUE(list(state.path().string(), "/music").empty());
}

// A journal cut off after a whole change is what a run ended early leaves:
// whole. Cut inside a change, it has lost that change, and says so.
TEST(Journal, ACutInsideAChangeIsDamage)
{
    TempDir state;
    std::string path;
    {
        auto writer = Writer::begin(state.path().string(), "/m", "Rename");
        writer->record(kTag);
        writer->record(kRename);
        path = writer->path();
    }
    const std::string whole = readBytes(path);
    for (const std::size_t cut : {std::size_t{1}, std::size_t{5}, std::size_t{40}}) {
        writeBytes(path, whole.substr(0, whole.size() - cut));
        const auto journal = read(path);
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->changes.size(), 1u) << cut;
        EXPECT_EQ(journal->unreadable, 1) << cut;
    }
    writeBytes(path, "not a journal");
    EXPECT_FALSE(read(path));
}

// Where no journal can be kept, there is no writer, and the reason is given:
// a change must not be made without its record.
TEST(Journal, NoStateFolderNoJournal)
{
    TempDir dir;
    writeBytes(dir.file("file"), "");
    // The variables the system's build reads the folder from.
#ifdef _WIN32
    const std::string noFolder = "There is no folder to keep the journal of the changes in: LOCALAPPDATA is not "
                                 "set to an absolute path.";
#else
    const std::string noFolder = "There is no folder to keep the journal of the changes in: neither "
                                 "XDG_STATE_HOME nor HOME is set to an absolute path.";
#endif
    const struct {
        std::string state;
        std::string reason;
    } rows[] = {
        {"", noFolder},
        {"relative/state", noFolder},
        {dir.file("file"), "cannot be made"},
        {dir.file("file") + "/below", "cannot be made"},
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(Writer::begin(row.state, "/m", "Mass tag", &error)) << row.state;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.state << ": " << error;
        EXPECT_TRUE(error.ends_with(".")) << error;
        EXPECT_FALSE(Writer::begin(row.state, "/m", "Mass tag"));
    }
}

TEST(Journal, StateFolderFromTheEnvironment)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps the journals under %LOCALAPPDATA%, not in the XDG folders";
#else
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/state", "/home/u", "/x/state/ondrel"},
        {nullptr, "/home/u", "/home/u/.local/state/ondrel"},
        {"relative", "/home/u", "/home/u/.local/state/ondrel"},
        {nullptr, nullptr, ""},
    };
    const std::string oldXdg = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_STATE_HOME", c.xdg, 1) : unsetenv("XDG_STATE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(defaultStateFolder(), c.expected);
    }
    oldXdg.empty() ? unsetenv("XDG_STATE_HOME") : setenv("XDG_STATE_HOME", oldXdg.c_str(), 1);
    oldHome.empty() ? unsetenv("HOME") : setenv("HOME", oldHome.c_str(), 1);
#endif
}

#ifdef _WIN32
// The journals belong to this machine: %LOCALAPPDATA%\ondrel, read in UTF-16
// so a user name outside the code page still makes the right path; without
// the variable there is no journal rather than one in the wrong place.
TEST(Journal, StateFolderUnderLocalAppData)
{
    struct Case {
        const wchar_t* local;
        std::string expected;
    };
    const Case cases[] = {
        {L"C:\\Users\\eva\\AppData\\Local", "C:\\Users\\eva\\AppData\\Local\\ondrel"},
        {L"C:\\Users\\eva\\AppData\\Local\\", "C:\\Users\\eva\\AppData\\Local\\ondrel"},
        {L"C:\\Users\\\u017Dofia\\AppData\\Local", "C:\\Users\\\xC5\xBDofia\\AppData\\Local\\ondrel"},
        {L"", ""},
        {nullptr, ""},
    };
    const wchar_t* old = _wgetenv(L"LOCALAPPDATA");
    const std::wstring oldLocal = old ? old : L"";
    for (const Case& c : cases) {
        // An empty value takes the variable away.
        _wputenv_s(L"LOCALAPPDATA", c.local ? c.local : L"");
        EXPECT_EQ(defaultStateFolder(), c.expected);
        if (c.expected.empty()) {
            EXPECT_FALSE(Writer::begin(defaultStateFolder(), "C:\\music", "Mass tag"));
        }
    }
    _wputenv_s(L"LOCALAPPDATA", oldLocal.c_str());
}
#endif
