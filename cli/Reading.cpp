#include "cli/Reading.h"

#include "files/InFlight.h"
#include "tag/TagFile.h"

#include <algorithm>

namespace cli {

void readInOrder(const std::vector<std::string>& paths,
                 const std::function<void(std::size_t index, const FileShown& file)>& use)
{
    files::InFlight pool(std::min<int>(files::inFlight(), static_cast<int>(std::max<std::size_t>(paths.size(), 1))));
    const std::size_t window = pool.window();
    for (std::size_t at = 0; at < paths.size(); at += window) {
        std::vector<FileShown> read(std::min(window, paths.size() - at));
        pool.forEach(read.size(), [&](std::size_t k) {
            tag::TagFile file;
            read[k].shown = browse::readShownTag(file, paths[at + k]);
            if (!read[k].shown)
                read[k].error = file.errorCode();
        });
        for (std::size_t k = 0; k < read.size(); ++k)
            use(at + k, read[k]);
    }
}

} // namespace cli
