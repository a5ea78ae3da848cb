#pragma once

// Small helpers shared by the tests of the per-file steps.

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#endif

// Audio bytes that no step may touch: a file is this, then its tag or not.
inline const std::string kAudio = std::string(2000, '\xAA') + "ID3";

// The file's last 128 bytes, or everything when it is shorter.
inline std::string tailOf(const std::string& bytes)
{
    return bytes.size() < 128 ? bytes : bytes.substr(bytes.size() - 128);
}

#ifndef _WIN32
// Writes past `limit` bytes fail with EFBIG (as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
#endif
