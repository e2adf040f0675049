// Runs a program in this console and writes what the console's state was
// before and after it: the modes of input and output, the code pages, the
// cursor's size and visibility, the colours, and the sizes of the buffer and
// the window. A program that gives the console back as it found it leaves
// the two lines equal.
//
// Usage: console_state <file> <program> [arguments...]; the exit status is
// the program's.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring state_line() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD in_mode = 0;
    DWORD out_mode = 0;
    ::GetConsoleMode(in, &in_mode);
    ::GetConsoleMode(out, &out_mode);
    CONSOLE_CURSOR_INFO cursor{};
    ::GetConsoleCursorInfo(out, &cursor);
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    ::GetConsoleScreenBufferInfo(out, &buffer);
    wchar_t line[256];
    std::swprintf(line, 256,
                  L"input mode %#lx, output mode %#lx, code pages %u/%u, cursor %lu%% %ls, attributes %#x, "
                  L"buffer %dx%d, window %dx%d",
                  in_mode, out_mode, ::GetConsoleCP(), ::GetConsoleOutputCP(), cursor.dwSize,
                  cursor.bVisible ? L"shown" : L"hidden", buffer.wAttributes, buffer.dwSize.X, buffer.dwSize.Y,
                  buffer.srWindow.Right - buffer.srWindow.Left + 1, buffer.srWindow.Bottom - buffer.srWindow.Top + 1);
    return line;
}

// Ctrl-C and Ctrl-Break are the program's to act on; this one waits on.
BOOL WINAPI ignore_break(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// The command line after the first two arguments (this program and the file).
const wchar_t* program_command_line() {
    const wchar_t* p = ::GetCommandLineW();
    for (int skip = 0; skip < 2; ++skip) {
        bool quoted = false;
        while (*p == L' ' || *p == L'\t') ++p;
        for (; *p != 0 && (quoted || (*p != L' ' && *p != L'\t')); ++p) {
            if (*p == L'"') quoted = !quoted;
        }
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: console_state <file> <program> [arguments...]\n", stderr);
        return 2;
    }
    ::SetConsoleCtrlHandler(ignore_break, TRUE);
    const std::wstring before = state_line();
    std::wstring command = program_command_line();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_state: cannot start the program (error %lu)\n", ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const std::wstring after = state_line();

    FILE* file = _wfopen(argv[1], L"w");
    if (file == nullptr) return 2;
    std::fwprintf(file, L"before: %ls\nafter: %ls\n", before.c_str(), after.c_str());
    std::fclose(file);
    return static_cast<int>(status);
}
