// The ID3v2 values as we read them against what two taggers we did not
// write list of the files they wrote: id3v2 (id3lib; it writes ID3v2.3 in
// Latin-1 and reads 2.3 in any encoding) and mid3v2 (mutagen; it writes
// ID3v2.4 in UTF-8 and reads them all). The UTF-16 file is written by
// mutagen itself, through the Python that mid3v2 runs on.

#include "v2/Id3v2.h"

#include "Processes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace v2;

namespace {

std::string run(const std::string& command) { return runCommand(command); }

bool have(const std::string& tool) { return haveProgram(tool); }

// Single quotes around anything, its own single quotes included.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The fields as a listing gives them, by our names.
using Fields = std::map<std::string, std::string>;

std::string fieldOfFrame(const std::string& id)
{
    static const std::map<std::string, std::string> names = {
        {"TIT2", "title"}, {"TPE1", "artist"}, {"TALB", "album"}, {"TYER", "year"},
        {"TDRC", "year"},  {"TRCK", "track"},  {"TCON", "genre"}, {"COMM", "comment"},
    };
    const auto it = names.find(id);
    return it == names.end() ? std::string() : it->second;
}

// A year as its first four characters, a track as its number before "/".
void normalise(Fields& fields)
{
    if (fields.count("year"))
        fields["year"] = fields["year"].substr(0, 4);
    if (fields.count("track"))
        fields["track"] = std::to_string(std::atoi(fields["track"].c_str()));
}

// "TIT2 (Title/songname/content description): Kaskadér"; a comment as
// "COMM (Comments): (description)[lang]: text"; a genre as "Rock (17)".
Fields listedById3v2(const std::string& path)
{
    Fields fields;
    for (const std::string& line : linesOf(run("LC_ALL=C.UTF-8 id3v2 -l " + quoted(path)))) {
        const std::size_t colon = line.find("): ");
        const std::string field = line.size() > 4 ? fieldOfFrame(line.substr(0, 4)) : "";
        if (field.empty() || colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 3);
        if (field == "comment") {
            if (value.rfind("()", 0) != 0 || fields.count(field))
                continue; // one with a description
            value = value.substr(value.find("]: ") + 3);
        }
        if (field == "genre" && value.size() > 1 && value.back() == ')')
            value = value.substr(0, value.rfind(" ("));
        fields[field] = value;
    }
    normalise(fields);
    return fields;
}

// "TIT2=Kaskadér"; a comment as "COMM=description=lang=text".
Fields listedByMid3v2(const std::string& path)
{
    Fields fields;
    for (const std::string& line : linesOf(run("LC_ALL=C.UTF-8 mid3v2 -l " + quoted(path)))) {
        const std::string field = line.size() > 5 && line[4] == '=' ? fieldOfFrame(line.substr(0, 4)) : "";
        if (field.empty())
            continue;
        std::string value = line.substr(5);
        if (field == "comment") {
            if (value.empty() || value[0] != '=' || fields.count(field))
                continue; // one with a description
            value = value.substr(value.find('=', 1) + 1);
        }
        fields[field] = value;
    }
    normalise(fields);
    return fields;
}

Fields ours(const Id3v2Values& values)
{
    Fields fields;
    const auto put = [&](const char* name, const std::string& value) {
        if (!value.empty())
            fields[name] = value;
    };
    put("title", values.title);
    put("artist", values.artist);
    put("album", values.album);
    put("year", values.year);
    put("track", values.track ? std::to_string(values.track) : "");
    put("genre", values.genre);
    put("comment", values.comment);
    return fields;
}

std::string fieldsText(const Fields& fields)
{
    std::string text;
    for (const auto& [name, value] : fields)
        text += name + "=" + value + "\n";
    return text;
}

// The Python mid3v2 runs on: its first line names it.
std::string mutagenPython()
{
    const std::string mid3v2 = run("command -v mid3v2");
    const std::string first = linesOf(run("head -n 1 " + quoted(mid3v2.substr(0, mid3v2.find('\n')))))[0];
    return first.rfind("#!", 0) == 0 ? first.substr(2) : "python3";
}

const Fields kSlovak = {
    {"title", "Žltý kvet – ľščťžýáíéúäňô"},
    {"artist", "Ľubo Ďurčo"},
    {"album", "Ráno pri rieke"},
    {"year", "1999"},
    {"track", "7"},
    {"genre", "Folk"},
    {"comment", "Komentár č. 1"},
};

// A file of plain bytes standing for the audio; the taggers put their tag
// in front of it.
std::string audioFile(const TempDir& dir, const std::string& name)
{
    const std::string path = dir.file(name);
    writeBytes(path, std::string(4000, '\x55'));
    return path;
}

void expectSame(const std::string& path, const Fields& expected, const std::vector<Fields>& listings)
{
    const auto found = readId3v2(path);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->values, Values::Read);
    EXPECT_EQ(fieldsText(ours(*found)), fieldsText(expected));
    for (const Fields& listed : listings)
        EXPECT_EQ(fieldsText(ours(*found)), fieldsText(listed));
}

} // namespace

TEST(Id3v2CrossCheck, Latin1FramesWrittenById3v2)
{
    if (!have("id3v2") || !have("mid3v2"))
        GTEST_SKIP() << "id3v2 and mid3v2 come with scripts/test";
    TempDir dir;
    const std::string path = audioFile(dir, "latin1.mp3");
    // id3lib stores the argument's bytes as Latin-1: they are given so.
    run("id3v2 -t " + quoted("Kaskad\xE9r") + " -a " + quoted("El\xE1n") + " -A " + quoted("Nie sme zl\xED") +
        " -y 1988 -T 3/12 -g 17 -c " + quoted("Koment\xE1r") + " " + quoted(path));
    const Fields expected = {{"title", "Kaskadér"}, {"artist", "Elán"}, {"album", "Nie sme zlí"}, {"year", "1988"},
                             {"track", "3"},        {"genre", "Rock"},  {"comment", "Komentár"}};
    EXPECT_EQ(readId3v2(path)->version, "ID3v2.3");
    expectSame(path, expected, {listedById3v2(path), listedByMid3v2(path)});
}

TEST(Id3v2CrossCheck, Utf8FramesWrittenByMid3v2)
{
    if (!have("mid3v2"))
        GTEST_SKIP() << "mid3v2 comes with scripts/test";
    TempDir dir;
    const std::string path = audioFile(dir, "utf8.mp3");
    run("mid3v2 -t " + quoted(kSlovak.at("title")) + " -a " + quoted(kSlovak.at("artist")) + " -A " +
        quoted(kSlovak.at("album")) + " -y 1999 -T 7/10 -g Folk -c " + quoted(kSlovak.at("comment")) + " " +
        quoted(path));
    EXPECT_EQ(readId3v2(path)->version, "ID3v2.4");
    expectSame(path, kSlovak, {listedByMid3v2(path)});
}

TEST(Id3v2CrossCheck, Utf16FramesWrittenByMutagen)
{
    if (!have("mid3v2") || !have("id3v2"))
        GTEST_SKIP() << "id3v2 and mid3v2 come with scripts/test";
    TempDir dir;
    const std::string path = audioFile(dir, "utf16.mp3");
    const std::string script =
        "import sys\n"
        "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TRCK, TCON, COMM\n"
        "t = ID3()\n"
        "for frame, text in zip((TIT2, TPE1, TALB, TYER, TRCK, TCON), sys.argv[2:8]):\n"
        "    t.add(frame(encoding=1, text=text))\n"
        "t.add(COMM(encoding=1, lang='slk', desc='', text=sys.argv[8]))\n"
        "t.save(sys.argv[1], v2_version=3)\n";
    run(mutagenPython() + " -c " + quoted(script) + " " + quoted(path) + " " + quoted(kSlovak.at("title")) + " " +
        quoted(kSlovak.at("artist")) + " " + quoted(kSlovak.at("album")) + " 1999 7/10 Folk " +
        quoted(kSlovak.at("comment")) + " 2>&1");
    const auto found = readId3v2(path);
    ASSERT_TRUE(found) << "mutagen wrote no tag";
    EXPECT_EQ(found->version, "ID3v2.3");
    expectSame(path, kSlovak, {listedById3v2(path), listedByMid3v2(path)});
}
