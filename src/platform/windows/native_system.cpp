// The Windows platform without its console: what the command line needs too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/native_platform.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_system.h"

// The C runtime's own split of the UTF-16 command line (GetCommandLineW),
// by the rules that give the narrow argv, as its start of a wmain program
// calls it: msvcrt.dll has it, and no other DLL is loaded for it.
extern "C" {
struct TarbikStartupInfo {
    int new_mode;
};
__declspec(dllimport) int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int wildcards,
                                                 TarbikStartupInfo* info);
}

namespace tarbik::native {

// The command line in UTF-16, each argument turned into UTF-8 once: the
// narrow argv of the C runtime has the characters outside the ANSI code
// page replaced ("Дракон" as "??????").
// The program reaches the console and its files through handles, and a file
// it opens is never given the number of a standard handle the process lacks:
// nothing to do.
void open_standard_streams() {}

Arguments arguments(int argc, char** argv) {
    static std::vector<std::string> texts;
    static std::vector<const char*> values;
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    TarbikStartupInfo info{0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &info) < 0 || wide == nullptr) return {argc, argv};
    texts.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string& text = texts[static_cast<std::size_t>(i)];
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        text.resize(size > 0 ? static_cast<std::size_t>(size) : 1U);
        if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        text.resize(text.size() - 1);  // without the terminating zero, which the string keeps
    }
    values.clear();
    for (const std::string& text : texts) values.push_back(text.c_str());
    values.push_back(nullptr);
    return {count, values.data()};
}

Clock& clock() {
    static WindowsClock clock;
    return clock;
}

FileSystem& file_system() {
    static WindowsFileSystem files;
    return files;
}

void binary_output(std::FILE* file) { _setmode(_fileno(file), _O_BINARY); }

namespace {

HANDLE handle_of(std::FILE* file) {
    const int fd = _fileno(file);
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

// GetConsoleMode answers for a console's handle only, not for a pipe or a file.
bool is_console(std::FILE* file) {
    const HANDLE handle = handle_of(file);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// In pieces of whole characters, each turned into UTF-16 on the stack. A
// line end stays LF, which the console takes as CR LF.
bool write_console(std::FILE* file, std::string_view text) {
    if (std::fflush(file) != 0) return false;
    const HANDLE handle = handle_of(file);
    constexpr std::size_t kPiece = 256;
    std::array<wchar_t, kPiece> wide{};
    while (!text.empty()) {
        std::size_t take = std::min(text.size(), kPiece);
        // Not in the middle of a character (whose bytes after the first are 10xxxxxx).
        while (take < text.size() && take > 1 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80) --take;
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(take), wide.data(),
                                                static_cast<int>(wide.size()));
        DWORD written = 0;
        if (count <= 0 || !::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(count), &written, nullptr)) {
            return false;
        }
        text.remove_prefix(take);
    }
    return true;
}

// A write to a pipe whose reader has closed it fails in the runtime with
// EPIPE, or with EINVAL once the pipe's handle is known to be broken.
bool reader_gone(int error) { return error == EPIPE || error == EINVAL; }

const UsageNotes kUsageNotes = {
    .usage_line = "Pouziti: tarbik [-h | --help | /? | --version]\n",
    .help_switch = "/?",
    .suspend_key = {},
    .exit_one = "  1    konec vstupu z klavesnice nebo zadna konzole Windows pro obrazovku,\n",
    .exit_break = "  255  konec klavesou Ctrl-C nebo Ctrl-Break\n",
    .details = "Podrobnosti: README.txt vedle tarbik.exe\n",
};

}  // namespace tarbik::native
