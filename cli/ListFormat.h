#pragma once

#include "cli/LocaleText.h"
#include "tag/Record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A tag text or a name as one line of plain output: a tab, a line end or any
// other control character in it is written as an escape ("\t", "\n", "\r",
// "\x1b"), so that one file stays one line for the next program of a pipe.
std::string escapedControls(std::string_view text);

// What a line of `list` is made from.
struct ListedFile {
    std::string_view name; // file-system bytes
    std::string_view path; // the name with the folder it was named by
    const tag::Record* tag = nullptr; // nothing for a file without a tag
};

// The layout of `list --format`: literal text, "%" codes for the values of
// a file and "\t", "\n", "\\" for a tab, a line end and a backslash. A
// code of a file without a tag, or of an empty value, stands for nothing.
class ListFormat {
public:
    // Nothing, and the reason in `error`, for an unknown code or escape.
    static std::optional<ListFormat> parse(std::string_view text, std::string& error);

    // The line of one file, without its line end. Tag texts go out in the
    // locale's encoding, names as their bytes, both escaped.
    std::string line(const ListedFile& file, const LocaleText& locale) const;

private:
    enum class Value { Literal, Name, Path, Title, Artist, Album, Year, Comment, Genre, GenreNumber, Track };
    struct Piece {
        Value value = Value::Literal;
        std::string text;
    };
    std::vector<Piece> pieces_;
};

} // namespace cli
