#include "files/InFlight.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace files {

int inFlight()
{
    constexpr int kDefault = 32;
    const char* text = std::getenv("ONDREL_IN_FLIGHT");
    if (!text || !*text)
        return kDefault;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= 1 && value <= 256 ? static_cast<int>(value) : kDefault;
}

namespace {

// Work done in the calling thread until this many items have shown how long
// one takes: one slow item (the thread was preempted, say) does not decide.
constexpr std::size_t kProbe = 16;
// Items slower than this on average are spread over the threads: a file on
// a share costs a few round trips of a tenth of a millisecond or more, one
// on a local disk a few microseconds.
constexpr auto kSlow = std::chrono::microseconds(150);

} // namespace

// A few windows' worth of files for each call in flight: enough that the
// calls rarely wait for the slowest of a window, few enough that a run
// stopped early has read little past its stop.
constexpr std::size_t kWindowPerCall = 4;
// What a file of a window may hold at once (its tag file, and the ID3v2
// read beside it), and what the rest of the run may open while a window is
// held (the journal, a folder, a name's reservation).
constexpr int kDescriptorsPerFile = 2;
constexpr int kDescriptorsSpare = 16;

std::size_t InFlight::windowFor(int width)
{
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(width, 1, 256)) * kWindowPerCall;
    const int room = (descriptorsLeft() - kDescriptorsSpare) / kDescriptorsPerFile;
    return std::clamp<std::size_t>(room > 0 ? static_cast<std::size_t>(room) : 1, 1, wanted);
}

InFlight::InFlight(int width)
    : width_(std::clamp(width, 1, 256))
{
}

InFlight::~InFlight()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// Takes indices until none is left. Called with the mutex held; the work
// itself runs without it.
void InFlight::take()
{
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    while (next_ < count_) {
        const std::size_t index = next_++;
        ++busy_;
        lock.unlock();
        try {
            (*work_)(index);
        } catch (...) {
            const std::lock_guard<std::mutex> again(mutex_);
            if (!thrown_)
                thrown_ = std::current_exception();
        }
        lock.lock();
        --busy_;
    }
    if (busy_ == 0)
        finished_.notify_all();
    lock.release();
}

void InFlight::serve()
{
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return ending_ || round_ != seen; });
        if (ending_)
            return;
        seen = round_;
        lock.release();
        take();
        lock = std::unique_lock<std::mutex>(mutex_, std::adopt_lock);
    }
}

void InFlight::forEach(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::size_t done = 0;
    if (!wide_ || count <= 1) {
        const auto start = std::chrono::steady_clock::now();
        while (done < count) {
            work(done++);
            if (width_ > 1 && done >= kProbe && done < count
                && std::chrono::steady_clock::now() - start > kSlow * static_cast<int>(done)) {
                wide_ = true;
                break;
            }
        }
        if (done >= count)
            return;
    }
    if (threads_.empty()) {
        threads_.reserve(static_cast<std::size_t>(width_ - 1));
        for (int i = 1; i < width_; ++i)
            threads_.emplace_back([this] { serve(); });
    }
    spread(done, count, work);
}

void InFlight::spread(std::size_t from, std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = &work;
    count_ = count;
    next_ = from;
    thrown_ = nullptr;
    ++round_;
    start_.notify_all();
    lock.release();
    take();
    lock = std::unique_lock<std::mutex>(mutex_, std::adopt_lock);
    finished_.wait(lock, [&] { return next_ >= count_ && busy_ == 0; });
    work_ = nullptr;
    count_ = next_ = 0;
    if (thrown_) {
        std::exception_ptr thrown = thrown_;
        thrown_ = nullptr;
        std::rethrow_exception(thrown);
    }
}

} // namespace files
