/*
 * Compiles a format string into pieces, from which a line of text can then be built for any number
 * of files. parse() checks the codes up front, so line() has no error to report and simply walks
 * the pieces in order. Names, paths and tag texts pass through escapedControls on their way out,
 * while the format's own literals do not: a `\t` in the format gives a real tab, but a tab inside
 * a title gives a backslash and a `t`.
 */
#include "cli/ListFormat.h"

#include "tag/Cp1250.h"
#include "tag/Genres.h"

#include <cstdio>

namespace cli {

std::string escapedControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps multi-byte characters whole. The
        // comparison needs the unsigned value, as a signed char would make those bytes negative
        // and so less than 0x20.
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        }
        }
    }
    return out;
}

std::optional<ListFormat> ListFormat::parse(std::string_view text, std::string& error)
{
    ListFormat format;
    // Adjacent literal characters join in one piece: `%n - %t` becomes Name, Literal " - ", Title.
    const auto literal = [&](std::string_view part) {
        if (format.pieces_.empty() || format.pieces_.back().value != Value::Literal)
            format.pieces_.push_back({Value::Literal, {}});
        format.pieces_.back().text += part;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '%' && c != '\\') {
            literal(text.substr(at, 1));
            continue;
        }
        if (at + 1 == text.size()) {
            error = std::string("a lone '") + c + "' ends the format";
            return std::nullopt;
        }
        // Takes the code character as well; the loop's own ++at then steps past the pair.
        const char code = text[++at];
        if (c == '\\') {
            switch (code) {
            case 't': literal("\t"); break;
            case 'n': literal("\n"); break;
            case '\\': literal("\\"); break;
            default: error = std::string("unknown escape '\\") + code + "' (\\t, \\n and \\\\ are known)"; return std::nullopt;
            }
            continue;
        }
        static constexpr std::pair<char, Value> kValues[] = {
            {'n', Value::Name},    {'p', Value::Path},  {'t', Value::Title},       {'a', Value::Artist},
            {'l', Value::Album},   {'y', Value::Year},  {'c', Value::Comment},     {'g', Value::Genre},
            {'G', Value::GenreNumber}, {'k', Value::Track},
        };
        if (code == '%') {
            literal("%");
            continue;
        }
        bool known = false;
        for (const auto& [letter, value] : kValues) {
            if (letter == code) {
                format.pieces_.push_back({value, {}});
                known = true;
            }
        }
        if (!known) {
            error = std::string("unknown field '%") + code + "'";
            return std::nullopt;
        }
    }
    return format;
}

std::string ListFormat::line(const ListedFile& file, const LocaleText& locale) const
{
    std::string out;
    // Tag bytes go from Windows-1250 to UTF-8 and on to the locale's encoding; escaping comes
    // last, on the bytes that will be written.
    const auto tagText = [&](const std::string& bytes) {
        out += escapedControls(locale.fromUtf8(tag::cp1250::toUtf8(bytes)));
    };
    const tag::Record* r = file.tag;
    for (const Piece& piece : pieces_) {
        switch (piece.value) {
        case Value::Literal: out += piece.text; break;
        case Value::Name: out += escapedControls(file.name); break;
        case Value::Path: out += escapedControls(file.path); break;
        case Value::Title: if (r) tagText(r->title); break;
        case Value::Artist: if (r) tagText(r->artist); break;
        case Value::Album: if (r) tagText(r->album); break;
        case Value::Year: if (r) tagText(r->year); break;
        case Value::Comment: if (r) tagText(r->comment); break;
        case Value::Genre: if (r) tagText(std::string(tag::genreName(r->genre))); break;
        case Value::GenreNumber:
            // A number that has no genre name counts as an empty value, so %G prints nothing for
            // it.
            if (r && !tag::genreName(r->genre).empty())
                out += std::to_string(r->genre);
            break;
        case Value::Track:
            // A track of 0 prints nothing, like an empty value.
            if (r && r->track != 0)
                out += std::to_string(r->track);
            break;
        }
    }
    return out;
}

} // namespace cli
