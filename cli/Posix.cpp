// The command line's system calls on Linux and other POSIX systems;
// Windows.cpp has them on Windows.

#include "cli/System.h"

#include "files/Folder.h"
#include "files/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <csignal>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>

namespace cli::system {

std::vector<std::string> commandLine(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::string localeEncoding() { return nl_langinfo(CODESET); }

std::optional<std::string> convert(const std::string& from, const std::string& to, std::string_view text,
                                   const char* replacement)
{
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    bool ok = true;
    while (inLeft > 0 && ok) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (!replacement || inLeft == 0) {
            ok = false;
            break;
        }
        // Skip one character of the input (one byte when it is not valid).
        const std::size_t skip = from == "UTF-8" ? files::utf8::characterLength({in, inLeft}, 0) : 1;
        in += skip;
        inLeft -= skip;
        out += replacement;
    }
    if (ok) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<std::string> resolvedFolder(const std::string& folder)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

Entry entryOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? Entry::Folder : Entry::Other;
    const int error = errno;
    // A path too long for the system is asked about folder by folder.
    if (error == ENAMETOOLONG)
        return files::isFolder(path) ? Entry::Folder : Entry::Other;
    if (::lstat(path.c_str(), &st) == 0)
        return Entry::Other;
    errno = error;
    return Entry::Missing;
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool linesMayEndInCrLf() { return false; }

namespace {

volatile std::sig_atomic_t interrupt = 0;
struct sigaction previousInt {};
struct sigaction previousTerm {};

void noteInterrupt(int signal) { interrupt = signal; }

} // namespace

StopOnInterrupt::StopOnInterrupt()
{
    interrupt = 0;
    struct sigaction note {};
    note.sa_handler = &noteInterrupt;
    sigemptyset(&note.sa_mask);
    // The calls in flight go on (a file half written is what the stop is
    // there to avoid); the next interrupt takes the default way.
    note.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &note, &previousInt);
    sigaction(SIGTERM, &note, &previousTerm);
}

StopOnInterrupt::~StopOnInterrupt()
{
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int StopOnInterrupt::exitStatus() { return interrupt == 0 ? 0 : 128 + interrupt; }

} // namespace cli::system
