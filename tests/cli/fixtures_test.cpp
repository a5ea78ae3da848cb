// One table of small files as people's folders hold them, each read by the
// viewer and by `show`, and written by `set --track`, by `set --track ""`
// and by the editor: what each shows and leaves, byte for byte.

#include "browse/TagEditor.h"
#include "browse/TagViewer.h"
#include "cli/Commands.h"
#include "tag/Record.h"
#include "v2/Id3v2.h"

#include "CliFixture.h"
#include "Id3v2Builder.h"
#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

namespace {

// The audio of every fixture, shorter than the other tests' kAudio.
const std::string kFixtureAudio = std::string(600, '\xAA');

// Records as this program writes them: blanks after each text.
RecordBuilder record(std::string_view comment = "Hi")
{
    return RecordBuilder().title("Blue", ' ').artist("Nova", ' ').album("", ' ').year("2001", ' ').comment(comment, ' ')
        .genre(17);
}
RecordBuilder withTrack(RecordBuilder r, unsigned char track) { return r.byte(125, 0).byte(126, track); }

const std::string kId3v2 = Id3v2Builder(3).text("TIT2", 0, "Kaskad\xE9r").text("TPE1", 0, "El\xE1n").padding(20).bytes();
const std::string kApe = apeTag(131);

// The file with its last 128 bytes replaced: its record after a write.
std::string endingIn(const std::string& file, const std::string& record)
{
    return file.substr(0, file.size() - 128) + record;
}

// What the runs append to a file without a record: "TAG", blanks, the
// genre 255, and the track when one is set.
std::string createdRecord(unsigned char track)
{
    RecordBuilder r = RecordBuilder().title("", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ').genre(255);
    return (track != 0 ? withTrack(r, track) : r.byte(126, 0)).bytes();
}

std::string recordJson(std::string_view comment, std::string_view track)
{
    return R"({"title":"Blue","artist":"Nova","album":"","genre":"Rock","comment":")" + std::string(comment)
           + R"(","year":"2001","genreNumber":17,"track":)" + std::string(track) + "}";
}

std::string id3v2Json()
{
    const std::string head = R"({"version":"ID3v2.3","size":)" + std::to_string(kId3v2.size());
    if (!v2::readsValues())
        return head + R"(,"values":"notBuilt"})";
    return head + R"(,"values":"read","title":"Kaskadér","artist":"Elán","album":"","genre":"","comment":"","year":"","track":null})";
}

const std::string kApeJson = R"({"version":2000,"size":131,"items":1})";

struct Fixture {
    const char* name;
    std::string bytes;
    // `show --json` from its "tag" on.
    std::string json;
    // The whole file after `set --track 5` and after `set --track ""`.
    std::string trackSet;
    std::string trackCleared;
    // After the editor writes the fields it shows back, the track left
    // alone; nothing for a file the editor offers to create a tag for.
    std::optional<std::string> editorWrite;
};

std::vector<Fixture> fixtures()
{
    const std::string c28(28, 'c'), c29(29, 'c'), c30(30, 'c');
    const std::string v10 = kFixtureAudio + record().bytes();
    const std::string v11 = kFixtureAudio + withTrack(record(), 7).bytes();
    const std::string t28 = kFixtureAudio + withTrack(record(c28), 7).bytes();
    const std::string t29 = kFixtureAudio + record(c29).bytes();
    const std::string t30 = kFixtureAudio + record(c30).bytes();
    // Another tool wrote "12345" over a longer title and left its end.
    const std::string junk
        = kFixtureAudio + record().title(std::string("12345") + std::string(21, '\0') + "junk").bytes();
    const std::string ape = kFixtureAudio + kApe;
    const std::string apeAndRecord = kFixtureAudio + kApe + withTrack(record(), 7).bytes();
    const std::string id3AndRecord = kId3v2 + kFixtureAudio + withTrack(record(), 7).bytes();
    const std::string id3Only = kId3v2 + kFixtureAudio;
    const std::string nothing = kFixtureAudio;
    const auto none = R"("tag":null)";
    const auto tag = [](std::string_view comment, std::string_view track) {
        return R"("tag":)" + recordJson(comment, track);
    };
    const std::string noOthers = R"(,"id3v2":null,"ape":null})";
    return {
        {"v1.0", v10, tag("Hi", "null") + noOthers, endingIn(v10, withTrack(record(), 5).bytes()), v10, v10},
        {"v1.1 with track", v11, tag("Hi", "7") + noOthers, endingIn(v11, withTrack(record(), 5).bytes()),
         endingIn(v11, record().bytes()), v11},
        {"comment of 28 and a track", t28, tag(c28, "7") + noOthers, endingIn(t28, withTrack(record(c28), 5).bytes()),
         endingIn(t28, record(c28).bytes()), t28},
        // No room for a track: the comment is never cut for it.
        {"comment of 29", t29, tag(c29, "null") + noOthers, t29, t29, t29},
        {"comment of 30", t30, tag(c30, "null") + noOthers, t30, t30, t30},
        // The text ends at its first NUL; the runs leave the junk where it
        // is hidden, the editor's write of the title clears it.
        {"NUL inside a field, junk after it", junk, R"("tag":{"title":"12345",)" + recordJson("Hi", "null").substr(16)
         + noOthers, endingIn(junk, withTrack(record().title(std::string("12345") + std::string(21, '\0') + "junk"), 5).bytes()),
         junk, endingIn(junk, record().title("12345", ' ').bytes())},
        // The APE tag of 131 bytes is no record: a run appends one behind it.
        {"APEv2 tag of 131 bytes", ape, std::string(none) + R"(,"id3v2":null,"ape":)" + kApeJson + "}",
         ape + createdRecord(5), ape + createdRecord(0), std::nullopt},
        {"APEv2 tag and a record", apeAndRecord, tag("Hi", "7") + R"(,"id3v2":null,"ape":)" + kApeJson + "}",
         endingIn(apeAndRecord, withTrack(record(), 5).bytes()), endingIn(apeAndRecord, record().bytes()), apeAndRecord},
        {"ID3v2 tag and a record", id3AndRecord, tag("Hi", "7") + R"(,"id3v2":)" + id3v2Json() + R"(,"ape":null})",
         endingIn(id3AndRecord, withTrack(record(), 5).bytes()), endingIn(id3AndRecord, record().bytes()), id3AndRecord},
        {"ID3v2 tag only", id3Only, std::string(none) + R"(,"id3v2":)" + id3v2Json() + R"(,"ape":null})",
         id3Only + createdRecord(5), id3Only + createdRecord(0), std::nullopt},
        {"nothing", nothing, std::string(none) + noOthers, nothing + createdRecord(5), nothing + createdRecord(0),
         std::nullopt},
    };
}

// Each case makes a music folder of its own; the status, and what the
// program wrote to both streams as one text.
class Fixtures : public CliFixture {
protected:
    static std::pair<int, std::string> run(const std::vector<std::string>& args)
    {
        const Result result = CliFixture::run(args);
        return {result.status, result.out + result.err};
    }
};

} // namespace

TEST_F(Fixtures, TheViewerAndShowReadWhatTheFileHolds)
{
    for (const Fixture& f : fixtures()) {
        TempDir music;
        const std::string path = music.file("a.mp3");
        writeBytes(path, f.bytes);
        const auto [status, out] = run({"show", "--json", path});
        EXPECT_EQ(status, cli::kDone) << f.name;
        const std::size_t tag = out.find(R"("tag":)");
        ASSERT_NE(tag, std::string::npos) << f.name << ": " << out;
        EXPECT_EQ(out.substr(tag), f.json + "\n") << f.name;

        // The viewer reads the head and the tail, and changes no byte.
        tag::TagFile file;
        const auto shown = browse::readShownTag(file, path);
        ASSERT_TRUE(shown) << f.name;
        EXPECT_EQ(shown->size, static_cast<std::int64_t>(f.bytes.size())) << f.name;
        EXPECT_EQ(readBytes(path), f.bytes) << f.name;
    }
}

TEST_F(Fixtures, ShowPrintsTheTrackAndWhatPlayersShowOfTheID3v2Tag)
{
    TempDir music;
    const std::string path = music.file("a.mp3");
    writeBytes(path, kId3v2 + kFixtureAudio + withTrack(record(), 7).bytes());
    const std::string out = run({"show", path}).second;
    EXPECT_NE(out.find("Year    : 2001\nTrack   : 7\nID3v2.3 tag (" + std::to_string(kId3v2.size()) + " bytes)"),
              std::string::npos)
        << out;
    if (v2::readsValues()) {
        EXPECT_NE(out.find(", what players show:\n  Title   : Kaskadér\n  Artist  : Elán\n"), std::string::npos) << out;
    }

    writeBytes(path, kFixtureAudio + kApe);
    EXPECT_NE(run({"show", path}).second.find("This file has no ID3 tag.\nAPEv2 tag (131 bytes, 1 items)"),
              std::string::npos);
}

TEST_F(Fixtures, ListPrintsTheTrackAndTheID3v2LineAfterTheFields)
{
    TempDir music;
    writeBytes(music.file("a.mp3"), kFixtureAudio + withTrack(record(), 7).bytes());
    writeBytes(music.file("b.mp3"), kId3v2 + kFixtureAudio);
    writeBytes(music.file("c.mp3"), kFixtureAudio);
    const std::string id3v2 = v2::readsValues() ? "ID3v2.3: Elán – Kaskadér" : "ID3v2.3";
    EXPECT_EQ(run({"list", music.path().string()}).second,
              "a.mp3\tBlue\tNova\t\tRock\tHi\t2001\t7\n"
              "b.mp3\t\t\t\t\t\t\t\t" + id3v2 + "\n"
              "c.mp3\n");
}

TEST_F(Fixtures, SetTrackWritesOnlyBytes125And126WhereTheCommentLeavesThem)
{
    for (const Fixture& f : fixtures()) {
        for (const auto& [value, expected] : {std::pair{"5", &f.trackSet}, std::pair{"", &f.trackCleared}}) {
            TempDir music;
            const std::string path = music.file("a.mp3");
            writeBytes(path, f.bytes);
            const auto [status, out] = run({"set", "--track", value, music.path().string()});
            EXPECT_EQ(status, cli::kDone) << f.name << " --track '" << value << "': " << out;
            EXPECT_EQ(readBytes(path), *expected) << f.name << " --track '" << value << "'";
            // Undo gives every byte back.
            if (*expected != f.bytes) {
                EXPECT_EQ(run({"undo", music.path().string()}).first, cli::kDone) << f.name;
                EXPECT_EQ(readBytes(path), f.bytes) << f.name << " undone";
            }
        }
    }
}

TEST_F(Fixtures, TheEditorWritesBackWhatItShowsAndKeepsAnUntouchedTrack)
{
    for (const Fixture& f : fixtures()) {
        if (!f.editorWrite)
            continue;
        TempDir music;
        const std::string path = music.file("a.mp3");
        writeBytes(path, f.bytes);
        tag::TagFile reader;
        const auto shown = browse::readShownTag(reader, path);
        ASSERT_TRUE(shown && shown->tag) << f.name;
        tag::TagFile file;
        EXPECT_EQ(browse::writeEditorTag(file, path, true, *shown->tag).status, browse::WriteStatus::Written) << f.name;
        EXPECT_EQ(readBytes(path), *f.editorWrite) << f.name;
        // The same fields with the track as the editor shows it, given.
        tag::TagFile again;
        EXPECT_EQ(browse::writeEditorTag(again, path, true, *shown->tag, nullptr, browse::TrackWrite::Fields).status,
                  browse::WriteStatus::Written);
        EXPECT_EQ(readBytes(path), *f.editorWrite) << f.name << ", track given";
    }
}

TEST_F(Fixtures, TheEditorWritesATypedTrackAndAnEmptiedOneAsVersion10)
{
    TempDir music;
    const std::string path = music.file("a.mp3");
    const std::string v11 = kFixtureAudio + withTrack(record(), 7).bytes();
    const struct {
        std::uint8_t track;
        std::string expected;
    } rows[] = {
        {9, endingIn(v11, withTrack(record(), 9).bytes())},
        {0, endingIn(v11, record().bytes())},
    };
    for (const auto& row : rows) {
        writeBytes(path, v11);
        tag::Record fields = tag::Record::parse(withTrack(record(), 7).record());
        fields.track = row.track;
        tag::TagFile file;
        EXPECT_EQ(browse::writeEditorTag(file, path, true, fields, nullptr, browse::TrackWrite::Fields).status,
                  browse::WriteStatus::Written);
        EXPECT_EQ(readBytes(path), row.expected) << int(row.track);
    }
}

TEST_F(Fixtures, ADryRunSaysWhereATrackFindsNoRoom)
{
    TempDir music;
    writeBytes(music.file("a.mp3"), kFixtureAudio + record(std::string(30, 'c')).bytes());
    writeBytes(music.file("b.mp3"), kFixtureAudio + withTrack(record(), 7).bytes());
    const std::string out = run({"set", "--dry-run", "--track", "5", music.path().string()}).second;
    EXPECT_NE(out.find("a.mp3  ==>  track: none  [! no track: the comment is longer than 28 characters]"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("b.mp3  ==>  track: 7 -> 5\n"), std::string::npos) << out;
}
