#include "browse/ReadAhead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace browse {

ReadAhead::ReadAhead(std::chrono::nanoseconds settled)
    : settled_(settled)
{
}

ReadAhead::~ReadAhead()
{
    finish();
}

void ReadAhead::finish()
{
    if (thread_.joinable())
        thread_.join();
}

ReadAhead::Found ReadAhead::readNow(const std::string& path, std::chrono::nanoseconds settled)
{
    try {
        const auto began = std::chrono::system_clock::now();
        const std::optional<files::Stamp> before = files::stampAt(path);
        if (!before)
            return {};
        tag::TagFile file;
        std::optional<ShownTag> shown = readShownTag(file, path);
        const std::optional<files::Stamp> after = files::stampAt(path);
        if (!shown || after != before)
            return {};
        // A change within the file system's granularity of the one before
        // leaves the times as they were: only a file that had been left
        // alone for longer than that before the read began shows any later
        // change in its stamp. A time ahead of the clock fails this too.
        const auto settledBy = std::chrono::duration_cast<std::chrono::nanoseconds>(began.time_since_epoch() - settled);
        if (std::max(before->modified, before->changed) >= settledBy.count())
            return {};
        return {std::move(shown), after};
    } catch (...) {
        // Nothing read ahead is lost: the file is read afresh when shown.
        return {};
    }
}

void ReadAhead::start(const std::string& path)
{
    if (path.empty() || path == aheadPath_)
        return;
    finish();
    aheadPath_ = path;
    ahead_ = {};
    try {
        thread_ = std::thread([this, path, settled = settled_] { ahead_ = readNow(path, settled); });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read when it is shown, as always.
        aheadPath_.clear();
    }
}

std::optional<ShownTag> ReadAhead::take(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    if (path == aheadPath_) {
        finish();
        aheadPath_.clear();
        shownPath_ = path;
        shown_ = std::move(ahead_);
        ahead_ = {};
    }
    if (path != shownPath_ || !shown_.stamp)
        return std::nullopt;
    if (files::stampAt(path) != shown_.stamp) {
        shownPath_.clear();
        shown_ = {};
        return std::nullopt;
    }
    return shown_.shown;
}

std::optional<ShownTag> ReadAhead::read(tag::TagFile& file, const std::string& path)
{
    if (std::optional<ShownTag> shown = take(path))
        return shown;
    return readShownTag(file, path);
}

void ReadAhead::drop()
{
    finish();
    aheadPath_.clear();
    ahead_ = {};
    shownPath_.clear();
    shown_ = {};
}

} // namespace browse
