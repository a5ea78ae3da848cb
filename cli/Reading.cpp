/*
 * Reads tags through the ordered file walk and passes each result to a callback. Window start and
 * result slots are shared: beginWindow has to set them before read fills a slot, and report takes
 * it by the same index.
 */
#include "cli/Reading.h"

#include "files/Ordered.h"
#include "tag/TagFile.h"

namespace cli {

namespace {

// Reads only: every file is claimed as read, and shown in list order.
class ReadWalk : public files::OrderedWork {
public:
    ReadWalk(const std::vector<std::string>& paths,
             const std::function<void(std::size_t index, const FileShown& file)>& use)
        : paths_(paths)
        , use_(use)
    {
    }

    void beginWindow(std::size_t first, std::size_t count) override
    {
        first_ = first;
        // Sized before the reads, so each fills its own element without moving the others; the
        // last window's results are dropped.
        read_.assign(count, {});
    }
    void read(std::size_t i) override
    {
        tag::TagFile file;
        read_[i].shown = browse::readShownTag(file, paths_[first_ + i]);
        if (!read_[i].shown)
            read_[i].error = file.errorCode();
    }
    files::Claim claim(std::size_t, files::WindowClaims&) override { return files::Claim::Go; }
    void apply(std::size_t) override {}
    bool report(std::size_t i) override
    {
        // i counts within the window: with first_ at 8, i = 2 is index 10 of the list.
        use_(first_ + i, read_[i]);
        return true;
    }

private:
    const std::vector<std::string>& paths_;
    const std::function<void(std::size_t index, const FileShown& file)>& use_;
    std::size_t first_ = 0;
    std::vector<FileShown> read_;
};

} // namespace

void readInOrder(const std::vector<std::string>& paths,
                 const std::function<void(std::size_t index, const FileShown& file)>& use)
{
    ReadWalk walk(paths, use);
    files::walkOrdered(paths.size(), walk);
}

} // namespace cli
