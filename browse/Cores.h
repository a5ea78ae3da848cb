#pragma once

// Work shared among the cores, for the orders of long lists of names: the
// window's and the command line's alike.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace browse {

// Every core, or one where the system does not say.
inline std::size_t coreCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls work(task, worker) for every task below `tasks`, shared among up to
// `workers` threads, the caller's own being worker 0, so that a worker may
// use things of its own (a collator is not to be shared between threads).
// Where the system starts fewer threads, fewer do the same work. The first
// exception thrown ends the work and is thrown again here, once every
// thread has ended.
template <typename Work>
void shareOut(std::size_t tasks, std::size_t workers, const Work& work)
{
    if (tasks == 0)
        return;
    workers = std::clamp<std::size_t>(workers, 1, tasks);
    std::atomic<std::size_t> nextTask{0};
    std::vector<std::exception_ptr> failures(workers);
    const auto run = [&](std::size_t worker) {
        try {
            for (std::size_t task; (task = nextTask.fetch_add(1)) < tasks;)
                work(task, worker);
        } catch (...) {
            failures[worker] = std::current_exception();
            nextTask = tasks;
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(workers - 1);
        for (std::size_t worker = 1; worker < workers; ++worker)
            helpers.emplace_back(run, worker);
    } catch (...) {
        // No more threads or no room for them: those started and the
        // caller's own do the work.
    }
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Sorts `positions`, a part on each of `workers` threads, then merges the
// parts two at a time. before(worker) gives the order for one worker's
// part; the merges take worker 0's. Parts are no smaller than `leastPart`.
// The order must be total (ties settled by position) for the result to be
// that of one sort.
template <typename Position, typename Before>
void sortInParts(std::vector<Position>& positions, std::size_t workers, std::size_t leastPart, const Before& before)
{
    const std::size_t parts = std::clamp<std::size_t>(positions.size() / std::max<std::size_t>(leastPart, 1), 1,
                                                      std::max<std::size_t>(workers, 1));
    const auto at = [&](std::size_t part) {
        return positions.begin() + static_cast<std::ptrdiff_t>(positions.size() * std::min(part, parts) / parts);
    };
    shareOut(parts, parts, [&](std::size_t part, std::size_t worker) { std::sort(at(part), at(part + 1), before(worker)); });
    for (std::size_t width = 1; width < parts; width *= 2) {
        for (std::size_t part = 0; part + width < parts; part += 2 * width)
            std::inplace_merge(at(part), at(part + width), at(part + 2 * width), before(0));
    }
}

} // namespace browse
