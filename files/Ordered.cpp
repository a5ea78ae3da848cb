#include "files/Ordered.h"

#include "files/InFlight.h"
#include "files/Paths.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace files {

bool WindowClaims::takeFile(const Identity& identity)
{
    return files_.insert({identity.device, identity.inode}).second;
}

bool WindowClaims::nameInPlay(std::string_view name) const { return names_.count(foldedName(name)) != 0; }

void WindowClaims::takeNames(std::string_view from, std::string_view to)
{
    names_.insert(foldedName(from));
    names_.insert(foldedName(to));
}

namespace testing {

std::function<void(Call)>& beforeEachCall()
{
    static std::function<void(Call)> hook;
    return hook;
}

void setBeforeEachCall(std::function<void(Call)> hook) { beforeEachCall() = std::move(hook); }

} // namespace testing

namespace {

// The threads of a walk outlive it: the next walk of the process finds
// them started, so that a session of many small runs starts them once.
// A second walk at the same time (two folders at once) gets threads of its
// own.
class Pools {
public:
    std::unique_ptr<InFlight> take(int width)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (kept_ && kept_->width() == width)
            return std::move(kept_);
        return std::make_unique<InFlight>(width);
    }

    // A pool of another width is let go with its own threads, and the
    // kept one stays: a child process forked meanwhile has the kept pool
    // without its threads, and must never join them.
    void giveBack(std::unique_ptr<InFlight> pool)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!kept_)
            kept_ = std::move(pool);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<InFlight> kept_;
};

Pools& pools()
{
    static Pools kept;
    return kept;
}

class Lease {
public:
    explicit Lease(int width)
        : pool_(pools().take(width))
    {
        pool_->probeAgain();
    }
    ~Lease() { pools().giveBack(std::move(pool_)); }
    InFlight& operator*() { return *pool_; }
    InFlight* operator->() { return pool_.get(); }

private:
    std::unique_ptr<InFlight> pool_;
};

void called(testing::Call call)
{
    if (const auto& hook = testing::beforeEachCall())
        hook(call);
}

} // namespace

Walked walkOrdered(std::size_t total, OrderedWork& work)
{
    if (total == 0)
        return Walked::Whole;
    const int width = std::min<int>(inFlight(), static_cast<int>(std::min<std::size_t>(total, 256)));
    Lease pool(width);
    const std::size_t window = width == 1 ? 1 : InFlight::windowFor(width);
    std::size_t at = 0;
    std::size_t asked = 0;
    while (at < total) {
        const std::size_t count = std::min(window, total - at);
        work.beginWindow(at, count);
        pool->forEach(count, [&](std::size_t i) {
            called(testing::Call::Read);
            work.read(i);
        });

        WindowClaims claims;
        std::size_t claimed = 0;
        bool stopped = false;
        while (claimed < count) {
            // A file that waited is claimed again in the next window; the
            // question is asked once for each file.
            if (at + claimed == asked) {
                ++asked;
                if (work.stopAsked()) {
                    stopped = true;
                    break;
                }
            }
            const Claim claim = work.claim(claimed, claims);
            if (claim == Claim::Wait && claimed > 0)
                break;
            ++claimed;
            if (claim == Claim::Last)
                break;
        }
        pool->forEach(claimed, [&](std::size_t i) {
            called(testing::Call::Apply);
            work.apply(i);
        });

        for (std::size_t i = 0; i < claimed; ++i) {
            if (!work.report(i))
                return Walked::Ended;
        }
        if (stopped)
            return Walked::Stopped;
        at += claimed;
    }
    return Walked::Whole;
}

} // namespace files
