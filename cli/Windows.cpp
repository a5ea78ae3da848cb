// The command line's system calls on Windows: arguments in UTF-16, output in
// UTF-8 (the console's code page given back at the end), conversions through
// the system's code pages. Built instead of Posix.cpp.

#include "cli/System.h"

#include "files/WideNames.h"

#include <atomic>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace cli::system {

namespace {

// The code page of an encoding named as iconv names it; 0 when unknown.
UINT codePage(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        if (c != '-' && c != '_')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (key == "UTF8")
        return CP_UTF8;
    if (key == "ISO88591" || key == "LATIN1")
        return 28591;
    if (key == "ISO88592" || key == "LATIN2")
        return 28592;
    for (const std::string_view prefix : {"WINDOWS", "CP", "IBM"}) {
        if (key.starts_with(prefix) && key.size() > prefix.size()
            && key.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return static_cast<UINT>(std::stoul(key.substr(prefix.size())));
    }
    return 0;
}

// The console outlives the program: the shell that started it goes on in
// the output code page it had, so the program gives it back when it ends.
// Held in a static, it is put back however the program ends through exit
// (main's return and std::exit alike), the output sent first so none of it
// is shown in the old page; an interrupt (Ctrl+C, a closed window) ends the
// process without exit, and the console's handler puts it back then.
class ConsoleOutputPage {
public:
    ConsoleOutputPage()
    {
        const UINT page = GetConsoleOutputCP();
        // 0: no console, the output goes to a file or a pipe.
        if (page == 0 || page == CP_UTF8)
            return;
        saved_ = page;
        SetConsoleCtrlHandler(&ConsoleOutputPage::interrupted, TRUE);
    }
    ~ConsoleOutputPage()
    {
        if (saved_ == 0)
            return;
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        SetConsoleOutputCP(saved_);
    }
    ConsoleOutputPage(const ConsoleOutputPage&) = delete;
    ConsoleOutputPage& operator=(const ConsoleOutputPage&) = delete;

private:
    // Called on a thread of its own; the system's handler, which ends the
    // process, comes after it.
    static BOOL WINAPI interrupted(DWORD)
    {
        SetConsoleOutputCP(saved_);
        return FALSE;
    }

    static inline std::atomic<UINT> saved_{0};
};

} // namespace

std::vector<std::string> commandLine(int argc, char** argv)
{
    // Every byte goes out as written: UTF-8, with no line ends changed, and
    // a console shows it as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Names read with "-" are UTF-8 bytes, NUL-separated ones included.
    _setmode(_fileno(stdin), _O_BINARY);
    static const ConsoleOutputPage previous;
    SetConsoleOutputCP(CP_UTF8);

    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(files::utf8Name(wide[i]));
    LocalFree(wide);
    return args;
}

// The arguments and the output are UTF-8 whatever the code page.
std::string localeEncoding() { return "UTF-8"; }

std::optional<std::string> convert(const std::string& from, const std::string& to, std::string_view text,
                                   const char* replacement)
{
    const UINT source = codePage(from);
    const UINT target = codePage(to);
    if (source == 0 || target == 0)
        return std::nullopt;
    if (text.empty())
        return std::string();
    std::wstring wide;
    if (source == CP_UTF8 && replacement) {
        // Each byte that begins no character is one U+FFFD, as the names'
        // conversion makes it and as Linux counts them; the system's own
        // decoding would make one of a whole broken sequence.
        wide = files::wideName(text);
    } else {
        const DWORD strict = replacement ? 0 : MB_ERR_INVALID_CHARS;
        const int count = MultiByteToWideChar(source, strict, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (count <= 0)
            return std::nullopt;
        wide.resize(static_cast<std::size_t>(count));
        MultiByteToWideChar(source, strict, text.data(), static_cast<int>(text.size()), wide.data(), count);
    }
    const int wideLength = static_cast<int>(wide.size());

    // UTF-8 holds every character, and the system takes no replacement for it.
    const bool anyCharacter = target == CP_UTF8;
    const DWORD flags = anyCharacter ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL replaced = FALSE;
    const char* fallback = replacement ? replacement : "?";
    const int length = WideCharToMultiByte(target, flags, wide.data(), wideLength, nullptr, 0,
                                           anyCharacter ? nullptr : fallback, anyCharacter ? nullptr : &replaced);
    if (length <= 0 || (replaced && !replacement))
        return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(target, flags, wide.data(), wideLength, out.data(), length, anyCharacter ? nullptr : fallback,
                        nullptr);
    return out;
}

std::optional<std::string> resolvedFolder(const std::string& folder)
{
    const HANDLE handle = CreateFileW(files::wideName(folder).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = files::errnoOf(GetLastError());
        return std::nullopt;
    }
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    if (length >= path.size()) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    }
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (length == 0 || length >= path.size()) {
        errno = files::errnoOf(error);
        return std::nullopt;
    }
    path.resize(length);
    // The long-path form "\\?\C:\..." and "\\?\UNC\server\..." as people
    // write them.
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path.replace(0, 8, L"\\\\");
    else if (path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    return files::utf8Name(path);
}

Entry entryOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(files::wideName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = files::errnoOf(GetLastError());
        return Entry::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Entry::Folder : Entry::Other;
}

bool isLink(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(files::wideName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool linesMayEndInCrLf() { return true; }

namespace {

std::atomic<int> interrupt{0};

// Called on a thread of its own. Only the first Ctrl+C or Ctrl+Break is
// taken; after it the handlers before this one (and the system's, which
// ends the process) hear the next. A closed console or a logoff cannot be
// held off, and go on to them at once.
BOOL WINAPI noteInterrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    int none = 0;
    return interrupt.compare_exchange_strong(none, SIGINT) ? TRUE : FALSE;
}

} // namespace

StopOnInterrupt::StopOnInterrupt()
{
    interrupt = 0;
    SetConsoleCtrlHandler(&noteInterrupt, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() { SetConsoleCtrlHandler(&noteInterrupt, FALSE); }

int StopOnInterrupt::exitStatus()
{
    const int signal = interrupt;
    return signal == 0 ? 0 : 128 + signal;
}

} // namespace cli::system
