#pragma once

// What the fuzz targets share: the check of an invariant and a reader that
// takes settings and texts off the front of an input.
//
// Under libFuzzer a broken invariant aborts, and the fuzzer saves the input
// that broke it. The ordinary test run replays every corpus file through the
// same targets (tests/fuzz/), and there a broken invariant throws, so that
// the test names the corpus file.

#include "TempDir.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fuzz {

struct Broken : std::logic_error {
    using std::logic_error::logic_error;
};

[[noreturn]] inline void broken(const char* condition, const char* file, int line)
{
    const std::string what = std::string(file) + ":" + std::to_string(line) + ": broken: " + condition;
#ifdef ONDREL_FUZZ_REPLAY
    throw Broken(what);
#else
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
#endif
}

// Takes an input apart from its front; an input that runs out gives zeros and
// empty texts, so every input is a valid one.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t byte()
    {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    std::uint64_t u64()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | byte();
        return value;
    }

    // At most `count` bytes.
    std::string_view bytes(std::size_t count)
    {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    // A text whose length, up to `limit`, is the byte in front of it.
    std::string_view text(std::size_t limit) { return bytes(byte() % (limit + 1)); }

    std::string_view rest()
    {
        const std::string_view all = rest_;
        rest_ = {};
        return all;
    }

private:
    std::string_view rest_;
};

// A folder of this process's own, emptied for each input and removed when
// the process ends.
inline std::string emptyScratch()
{
    static const TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::remove_all(entry.path());
    return dir.path().string();
}

} // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? void() : ::fuzz::broken(#condition, __FILE__, __LINE__))

namespace fuzz {

// A name a file may be given in its folder: it stays in the folder, is not
// the folder itself or its parent, still lists as an MP3 and fits the file
// system's limit for one name.
inline void checkNewName(std::string_view name)
{
    FUZZ_CHECK(name.find('/') == std::string_view::npos);
    FUZZ_CHECK(name.find('\0') == std::string_view::npos);
    FUZZ_CHECK(name != "." && name != "..");
    FUZZ_CHECK(name.size() >= 4 && name.substr(name.size() - 4) == ".mp3");
    FUZZ_CHECK(name.size() <= NAME_MAX);
}

} // namespace fuzz
