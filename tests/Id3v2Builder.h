#pragma once

// Builds ID3v2 tags frame by frame, and APEv2 tags, for fixtures.

#include <cstdint>
#include <string>
#include <string_view>

// Four bytes of seven bits each, as the tag's size (and a v2.4 frame's).
inline std::string syncsafe(std::uint32_t size)
{
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i, size >>= 7)
        out[static_cast<std::size_t>(i)] = static_cast<char>(size & 0x7F);
    return out;
}

inline std::string bigEndian(std::uint32_t value, std::size_t width)
{
    std::string out(width, '\0');
    for (std::size_t i = width; i-- > 0; value >>= 8)
        out[i] = static_cast<char>(value & 0xFF);
    return out;
}

inline std::string littleEndian(std::uint32_t value)
{
    std::string out(4, '\0');
    for (std::size_t i = 0; i < 4; ++i, value >>= 8)
        out[i] = static_cast<char>(value & 0xFF);
    return out;
}

class Id3v2Builder {
public:
    explicit Id3v2Builder(unsigned major) : major_(major) {}

    // A text frame: its encoding byte, then the text as given (already in
    // that encoding). Ids of three letters for v2.2, four for the others.
    Id3v2Builder& text(std::string_view id, std::uint8_t encoding, std::string_view text)
    {
        return frame(id, std::string(1, static_cast<char>(encoding)) + std::string(text));
    }
    Id3v2Builder& frame(std::string_view id, const std::string& body)
    {
        frames_ += id;
        if (major_ == 2)
            frames_ += bigEndian(static_cast<std::uint32_t>(body.size()), 3);
        else
            frames_ += (major_ == 4 ? syncsafe(static_cast<std::uint32_t>(body.size()))
                                    : bigEndian(static_cast<std::uint32_t>(body.size()), 4)) +
                       std::string(2, '\0');
        frames_ += body;
        return *this;
    }
    Id3v2Builder& padding(std::size_t count)
    {
        frames_.append(count, '\0');
        return *this;
    }
    Id3v2Builder& footer()
    {
        footer_ = true;
        return *this;
    }

    std::string bytes() const
    {
        const std::string size = syncsafe(static_cast<std::uint32_t>(frames_.size()));
        const char flags = footer_ ? 0x10 : 0;
        std::string out = "ID3" + std::string{static_cast<char>(major_), '\0', flags} + size + frames_;
        if (footer_)
            out += "3DI" + std::string{static_cast<char>(major_), '\0', flags} + size;
        return out;
    }

private:
    unsigned major_;
    std::string frames_;
    bool footer_ = false;
};

// An APEv2 tag of one item, with header and footer, padded with a longer
// value until it takes `total` bytes (at least 32 + 32 + 9 + the key).
inline std::string apeTag(std::size_t total, std::string_view key = "Title")
{
    const std::size_t fixed = 32 + 32 + 8 + key.size() + 1;
    const std::string value(total > fixed ? total - fixed : 0, 'x');
    const std::string item = littleEndian(static_cast<std::uint32_t>(value.size())) + std::string(4, '\0') +
                             std::string(key) + '\0' + value;
    const auto size = static_cast<std::uint32_t>(item.size() + 32);
    const auto part = [&](std::uint32_t flags) {
        return "APETAGEX" + littleEndian(2000) + littleEndian(size) + littleEndian(1) + littleEndian(flags) +
               std::string(8, '\0');
    };
    return part(0xA0000000u) + item + part(0x80000000u);
}
