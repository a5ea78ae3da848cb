#pragma once

// Files with an ID3v2 tag in front of their audio, for the runs that read it.

#include "Id3v2Builder.h"

#include <string>
#include <utility>
#include <vector>

// An ID3v2.4 tag of UTF-8 text frames; a COMM frame gets its language and
// empty description in front of the text.
inline std::string id3v24(const std::vector<std::pair<std::string, std::string>>& frames)
{
    Id3v2Builder tag(4);
    for (const auto& [id, text] : frames) {
        if (id == "COMM")
            tag.frame(id, std::string("\x03" "eng", 4) + '\0' + text);
        else
            tag.text(id, 3, text);
    }
    return tag.padding(32).bytes();
}
