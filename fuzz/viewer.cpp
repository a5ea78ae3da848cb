// What the viewer shows of a file: its size as text, and the fields of its
// tag as the edits and the genre box get them.

#include "FuzzSupport.h"

#include "browse/TagViewer.h"
#include "files/Utf8.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace id3v1 = tag::id3v1;

namespace {

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The megabytes stand in positional digits, as exact as 15 significant
// digits of the single-precision value allow; after the separator, whichever
// it is, two digits at most, cut.
void checkSizeText(std::int64_t size, std::string_view point)
{
    const std::string text = browse::sizeText(size, point);
    const std::string head = "File Size : ";
    const std::string tail = " MBytes. (" + std::to_string(size) + " bytes)";
    FUZZ_CHECK(text.size() > head.size() + tail.size());
    FUZZ_CHECK(text.compare(0, head.size(), head) == 0);
    FUZZ_CHECK(text.compare(text.size() - tail.size(), tail.size(), tail) == 0);

    const std::string number = text.substr(head.size(), text.size() - head.size() - tail.size());
    const std::size_t at = number.find(point);
    const std::string whole = number.substr(0, at);
    const std::string fraction = at == std::string::npos ? "" : number.substr(at + point.size());
    FUZZ_CHECK(!whole.empty() && allDigits(whole) && allDigits(fraction));
    FUZZ_CHECK(whole.size() == 1 || whole.front() != '0');
    FUZZ_CHECK(at == std::string::npos || !fraction.empty());

    const double shown = std::strtod((whole + "." + fraction).c_str(), nullptr);
    const double megabytes = static_cast<float>(static_cast<double>(size) / 1048576.0);
    const double rounding = megabytes * 1e-14;
    FUZZ_CHECK(fraction.size() <= 2);
    FUZZ_CHECK(shown <= megabytes + rounding);
    FUZZ_CHECK(megabytes - shown < 0.01 + rounding);
}

// Windows-1250 has only characters of the first plane: one to three bytes.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> ch = files::utf8::next(text, i);
        if (!ch || *ch > 0xFFFF)
            return false;
    }
    return true;
}

// Every text reaches its edit as UTF-8 and comes back from it, untouched,
// as the same bytes; the genre box shows a name that means the same number.
void checkShownFields(const tag::Record& record)
{
    for (const std::string* text : {&record.title, &record.artist, &record.album, &record.year, &record.comment}) {
        const std::string shown = tag::cp1250::toUtf8(*text);
        FUZZ_CHECK(isUtf8(shown));
        FUZZ_CHECK(tag::cp1250::encode(shown, tag::cp1250::Policy::Refuse) == *text);
    }
    const std::string_view genre = tag::genreName(record.genre);
    FUZZ_CHECK(genre.empty() == (record.genre >= tag::kGenreCount));
    FUZZ_CHECK(tag::genreNumber(genre) == (genre.empty() ? tag::kNoGenre : record.genre));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    // The decimal separator of the system's locale.
    static const std::string_view points[] = {".", ",", "\xD9\xAB"};
    const std::string_view point = points[input.byte() % 3];
    checkSizeText(static_cast<std::int64_t>(input.u64() & INT64_MAX), point);

    const std::string content(input.rest());
    const std::string path = fuzz::emptyScratch() + "/a.mp3";
    writeBytes(path, content);
    tag::TagFile file;
    const auto shown = browse::readShownTag(file, path);
    FUZZ_CHECK(shown.has_value() && !file.isOpen());
    FUZZ_CHECK(shown->size == static_cast<std::int64_t>(content.size()));
    checkSizeText(shown->size, point);

    const std::size_t end = content.size();
    const bool tagged = end >= id3v1::kRecordSize && content.compare(end - id3v1::kRecordSize, 3, "TAG") == 0;
    FUZZ_CHECK(shown->tag.has_value() == tagged);
    if (tagged) {
        id3v1::Bytes bytes{};
        std::copy(content.end() - id3v1::kRecordSize, content.end(), bytes.begin());
        FUZZ_CHECK(*shown->tag == tag::Record::parse(bytes));
        checkShownFields(*shown->tag);
    }
    return 0;
}
