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

// The bytes of a journal with every kind of record: a journal an earlier
// version wrote must read as it did, and one written now must read in an
// earlier version, whose undo may be the one the user runs.
TEST(Journal, EveryKindOfRecordKeepsItsBytes)
{
    // The two tag records (an overwrite as the bytes that differ, an append
    // whole), the renames without and with the file's identity, a change not
    // made (the last, one further back), a change taken back, made again,
    // taken back once more, and the end of its redo.
    const std::string written =
        "4f4e4452454c4a31481a000000020000002f6d080000004d61737320746167281f256b0000000094e0e9e75023000000"
        "0100000061e8030000000000000800000061626364656667680200000002000000585907abfbe5542500000001000000"
        "62f40100000000000004000000717171717402000000000000040000005441472089e8bc4e5210000000010000006301"
        "00000064020000007474d244c1ba4e200000000100000065010000006602000000757508070605040302011817161514"
        "131211f8e4d19e54210000000100000067000000000000000000000000040000000000000004000000454545453ba507"
        "624300000000f2f90bc64e1e000000010000006801000000690000000001000000000000000200000000000000730044"
        "534e1e000000010000006a010000006b0000000003000000000000000400000000000000bb3214794404000000010000"
        "00328175fd550c000000020000000000000002000000f03c8b79410800000001000000000000006de3cdb25508000000"
        "0100000001000000c0af0af2460000000039f50bc3";
    const TagChange overwrite{"a", {1000, "abcdefgh"}, {1000, "abXYefgh"}};
    const TagChange append{"b", {500, "qqqq"}, {628, "TAG "}};
    const RenameChange plain{"c", "d", "tt"};
    const RenameChange identified{"e", "f", "uu", files::Identity{0x0102030405060708, 0x1112131415161718}};
    const RenameChange kept{"j", "k", "", files::Identity{3, 4}};
    const std::string what = "Mass tag";

    TempDir state;
    // No file of the folder is there to tell its identity: the plain
    // rename stays plain.
    const std::string music = state.file("music");
    {
        auto writer = Writer::begin(state.path().string(), music, what);
        ASSERT_TRUE(writer);
        for (const Change& change : {Change(overwrite), Change(append), Change(plain), Change(identified)})
            ASSERT_TRUE(writer->record(change));
        ASSERT_TRUE(writer->recordTag("g", {0, ""}, {4, "EEEE"}));
        ASSERT_TRUE(writer->recordNotMade());
        ASSERT_TRUE(writer->record(RenameChange{"h", "i", "", files::Identity{1, 2}}));
        ASSERT_TRUE(writer->record(kept));
        ASSERT_TRUE(writer->recordNotMade(1));
    }
    auto marked = read(list(state.path().string(), music).at(0));
    ASSERT_TRUE(marked);
    ASSERT_TRUE(mark(*marked, {0, 2}, true));
    ASSERT_TRUE(mark(*marked, {0}, false));
    ASSERT_TRUE(mark(*marked, {1}, true));
    ASSERT_TRUE(Writer::begin(state.path().string(), music, "Rename")->record(RenameChange{"x", "y", "z"}));

    const std::string path = list(state.path().string(), music).at(0);
    EXPECT_TRUE(path.ends_with("0000000001.journal")) << path;
    std::string hex;
    for (const unsigned char c : readBytes(path)) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    // The header holds this test's folder and the time: the magic and the
    // header's kind are compared, the records after the header all. The
    // journal written before was of the folder "/m".
    const auto header = [&](std::size_t folder) { return 2 * (8 + 9 + 4 + folder + 4 + what.size() + 8); };
    EXPECT_EQ(hex.substr(0, 18), written.substr(0, 18));
    EXPECT_EQ(hex.substr(header(music.size())), written.substr(header(2)));

    std::string bytes;
    for (std::size_t at = 0; at < written.size(); at += 2)
        bytes += static_cast<char>(std::stoi(written.substr(at, 2), nullptr, 16));
    writeBytes(path, bytes);
    const auto journal = read(path);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->folder, "/m");
    EXPECT_EQ(journal->what, what);
    EXPECT_EQ(journal->time, 1797594920);
    EXPECT_EQ(journal->unreadable, 0);
    EXPECT_FALSE(journal->unfinished);
    EXPECT_EQ(journal->standing, (std::vector<Standing>{Standing::InForce, Standing::Dropped, Standing::Dropped,
                                                        Standing::InForce, Standing::InForce}));
    ASSERT_EQ(journal->changes.size(), 5u);
    const TagChange* tags[] = {&overwrite, &append};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& tag = std::get<TagChange>(journal->changes[i]);
        EXPECT_EQ(tag.name, tags[i]->name);
        EXPECT_EQ(tag.before, tags[i]->before);
        EXPECT_EQ(tag.after, tags[i]->after);
    }
    const RenameChange* renames[] = {&plain, &identified, &kept};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& rename = std::get<RenameChange>(journal->changes[2 + i]);
        EXPECT_EQ(rename.from, renames[i]->from);
        EXPECT_EQ(rename.to, renames[i]->to);
        EXPECT_EQ(rename.tail, renames[i]->tail);
        EXPECT_EQ(rename.identity, renames[i]->identity);
    }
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
