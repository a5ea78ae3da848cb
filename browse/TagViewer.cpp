#include "browse/TagViewer.h"

#include <algorithm>
#include <cstdio>

namespace browse {

namespace {

// General format with 15 significant digits, as positional digits only.
std::string megabytesText(float megabytes, std::string_view decimalPoint)
{
    if (megabytes == 0.0f)
        return "0";
    // "d.dddddddddddddde+XX": the 15 rounded digits and the exponent.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", static_cast<double>(megabytes));
    const std::string_view scientific(buffer);
    const std::size_t e = scientific.find('e');
    std::string digits;
    digits += scientific[0];
    digits += scientific.substr(2, e - 2);
    const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string whole;
    std::string fraction;
    if (exponent < 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= point) {
            whole = digits + std::string(point - digits.size(), '0');
        } else {
            whole = digits.substr(0, point);
            fraction = digits.substr(point);
        }
    }
    return fraction.empty() ? whole : whole + std::string(decimalPoint) + fraction;
}

} // namespace

std::optional<ShownTag> readShownTag(tag::TagFile& file, const std::string& path)
{
    if (!file.open(path, tag::OpenMode::Read))
        return std::nullopt;
    ShownTag shown;
    shown.size = std::max<std::int64_t>(file.size(), 0);
    tag::id3v1::Bytes bytes{};
    if (file.readTail(bytes) == tag::TagFile::Tail::Tag)
        shown.tag = tag::Record::parse(bytes);
    // One opening for both: on a share each opening is round trips of its own.
    shown.others = v2::readOtherTags(file.descriptor(), file.size());
    file.close();
    return shown;
}

std::string sizeText(std::int64_t size, std::string_view decimalPoint)
{
    // Single precision on purpose: from 16 MiB up the last bytes drop out,
    // so 100 MiB and one byte still reads 100.
    const auto megabytes = static_cast<float>(static_cast<double>(size) / 1048576.0);
    std::string shown = megabytesText(megabytes, decimalPoint);
    // Two decimals whatever the separator: a point used to show all fifteen
    // digits, cut off by the status panel.
    if (const auto point = decimalPoint.empty() ? std::string::npos : shown.find(decimalPoint);
        point != std::string::npos)
        shown.resize(std::min(shown.size(), point + decimalPoint.size() + 2));
    return "File Size : " + shown + " MBytes. (" + std::to_string(size) + " bytes)";
}

} // namespace browse
