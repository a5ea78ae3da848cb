#pragma once

#include "browse/TagViewer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What a file showed, or why it could not be opened.
struct FileShown {
    std::optional<browse::ShownTag> shown;
    int error = 0;
};

// Reads the files up to files::inFlight() at a time (on a share each read
// is a few round trips) and hands each to `use` in the order given, a
// window of files at a time, so that what is printed never depends on
// which read came back first.
void readInOrder(const std::vector<std::string>& paths,
                 const std::function<void(std::size_t index, const FileShown& file)>& use);

} // namespace cli
