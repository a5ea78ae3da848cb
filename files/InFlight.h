#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Work on many files at once. On a network share every call into the file
// system is a round trip of its own: a program that waits for each before
// it makes the next spends most of its time waiting. Threads, rather than
// the kernel's asynchronous rings, keep the calls in flight: each file's
// calls depend on one another (open, read, write, close), the calls of a
// share's client block in the kernel whichever way they are made, and the
// same code runs on Windows.
namespace files {

// How many file operations a run keeps in flight: ONDREL_IN_FLIGHT when it
// is a number from 1 to 256 (1 does one file after another), else 32.
int inFlight();

// How many more descriptors the process may open before the system refuses
// with EMFILE; a large number where no small limit holds.
int descriptorsLeft();

// Threads kept for the life of the object, so that one run starts them
// once, not once for each handful of files. They are started only once the
// files prove slow: on a local disk a file's calls take microseconds, less
// than handing the file to another thread costs, and the work is done in
// the calling thread, in order, as before.
class InFlight {
public:
    // Up to `width` calls at once; the calling thread is one of them, so a
    // width of 1 starts no thread at all.
    explicit InFlight(int width = inFlight());
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    ~InFlight();

    int width() const { return width_; }
    // How many files a walk with `width` calls in flight may hold open at
    // once: a few for each call, so that the calls rarely wait for the
    // slowest, but never so many that the descriptors the process has left
    // now run out, which a walk of one file at a time would not have met.
    // Asked by each walk, as a pool outlives the walk it was made for.
    static std::size_t windowFor(int width);

    // Has the next work prove again that it is slow before it is spread:
    // a pool kept for the next run may meet a local disk after a share.
    void probeAgain() { wide_ = false; }

    // work(i) for every i below `count`, in no set order and up to width()
    // at once; returns once all have returned. An exception thrown by one is
    // thrown here, after the others have finished.
    void forEach(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    void serve();
    void take();
    void spread(std::size_t from, std::size_t count, const std::function<void(std::size_t)>& work);

    int width_ = 1;
    // Set once the work has proved slow: from then on it is spread.
    bool wide_ = false;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t busy_ = 0;
    unsigned long round_ = 0;
    bool ending_ = false;
    std::exception_ptr thrown_;
};

} // namespace files
