// Tarbik: rolls a new first-level character and shows its sheet.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"

// The platform's objects, chosen here and nowhere else.
#if defined(_WIN32)
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_terminal.h"

namespace {

using NativeClock = tarbik::WindowsClock;
using NativeFileSystem = tarbik::WindowsFileSystem;

tarbik::Terminal& native_terminal() {
    static tarbik::WindowsTerminal terminal;
    return terminal;
}

// Why the program cannot run here, or nullptr.
const char* unusable_console() {
    if (tarbik::WindowsTerminal::has_console()) return nullptr;
    return "Tarbik potrebuje konzoli Windows: vstup ani vystup nesmi byt presmerovany.\n";
}

int run(tarbik::Console& console, NativeClock&) { return tarbik::run_program(console); }

}  // namespace
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_clock.h"
#include "platform/web/web_file_system.h"
#include "platform/web/web_page.h"
#include "platform/web/web_port.h"
#include "terminal/ansi_terminal.h"

namespace {

using NativeClock = tarbik::WebClock;
using NativeFileSystem = tarbik::WebFileSystem;

// The ANSI terminal over the page's xterm.js.
tarbik::Terminal& native_terminal() {
    static tarbik::WebPort port;
    static tarbik::AnsiTerminal terminal(port);
    return terminal;
}

// The page's terminal is always there.
const char* unusable_console() { return nullptr; }

// The run as the page's link starts it.
int run(tarbik::Console& console, NativeClock& clock) { return tarbik::run_on_page(console, clock); }

}  // namespace
#else
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_port.h"
#include "terminal/ansi_terminal.h"

namespace {

using NativeClock = tarbik::PosixClock;
using NativeFileSystem = tarbik::PosixFileSystem;

// The ANSI terminal over standard input and output.
tarbik::Terminal& native_terminal() {
    static tarbik::PosixPort port;
    static tarbik::AnsiTerminal terminal(port);
    return terminal;
}

const char* unusable_console() {
    if (!tarbik::PosixPort::output_cannot_address_cursor()) return nullptr;
    return "Tarbik potrebuje terminal, ktery umi posouvat kurzor (TERM=dumb to neumi).\n";
}

int run(tarbik::Console& console, NativeClock&) { return tarbik::run_program(console); }

}  // namespace
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    // The clock first: a roll from the command line is seeded from it, and
    // needs no console.
    static NativeClock clock;
#if !defined(__EMSCRIPTEN__)
    // A page has no command line: its program is only the interactive one,
    // and leaves the rolls and checks of the command line out of its download.
    if (const auto status = tarbik::answer_command_line(argc, argv, clock, stdout, stderr)) return *status;
#endif
    if (const char* reason = unusable_console()) {
        std::fputs(reason, stderr);
        return 1;
    }
    static NativeFileSystem files;
    static tarbik::Console console(native_terminal(), clock, files);
    int status = 0;
    try {
        status = run(console, clock);
    } catch (const tarbik::ProgramExit& end) {
        status = end.status;
    }
    console.finish();
    return status;
}
