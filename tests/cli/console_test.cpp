// The console the program is started from, as it leaves it on Windows: in
// the output code page the console had, however the program ends. Windows
// only; it needs a console, which scripts/test-windows gives it.

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

// The program as built. The build is the Linux machine's, whose "/" is
// wine's drive Z:.
std::wstring program()
{
    const std::wstring built = pathOfUtf8(ONDREL_CLI).wstring();
    return built.starts_with(L"/") ? L"Z:" + built : built;
}

// Runs the program in this process's console and waits for its end; its
// exit status, or -1 when it could not be started.
long runInConsole(const std::wstring& arguments)
{
    std::wstring command = L"\"" + program() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(status);
}

} // namespace

// The program writes UTF-8 to the console; the shell that started it goes
// on in the code page it had, after a run, an answer and a refusal alike.
TEST(Console, TheOutputCodePageIsGivenBack)
{
    const UINT before = GetConsoleOutputCP();
    if (before == 0)
        GTEST_SKIP() << "no console to run the program in: scripts/test-windows runs this test in a terminal";
    TempDir music;
    writeBytes(music.file("\xC5\xBDlt\xC3\xBD kvet - R\xC3\xA1no.mp3"), std::string(300, 'A'));
    const std::wstring folder = L"\"" + music.path().wstring() + L"\"";
    const struct {
        const char* what;
        std::wstring arguments;
        long status;
    } runs[] = {
        {"the version", L"--version", 0},
        {"a list of names outside ASCII", L"list " + folder, 0},
        {"a dry run", L"set --dry-run --artist \u010Cierna " + folder, 0},
        {"a wrong command line", L"set --no-such-option", 2},
        {"a folder that is not there", L"list \"" + (music.path() / L"gone").wstring() + L"\"", 1},
    };
    for (const UINT page : {437u, 852u}) {
        ASSERT_TRUE(SetConsoleOutputCP(page));
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(run.what) + ", code page " + std::to_string(page));
            EXPECT_EQ(runInConsole(run.arguments), run.status);
            EXPECT_EQ(GetConsoleOutputCP(), page);
        }
    }
    SetConsoleOutputCP(before);
}
