// Tarbik: rolls a new first-level character and shows its sheet.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_terminal.h"

namespace {

// The platform's objects, chosen here and nowhere else.
using NativeTerminal = tarbik::PosixTerminal;
using NativeClock = tarbik::PosixClock;
using NativeFileSystem = tarbik::PosixFileSystem;

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tarbik::answer_command_line(argc, argv, stdout, stderr)) return *status;
    if (NativeTerminal::output_cannot_address_cursor()) {
        std::fputs("Tarbik potrebuje terminal, ktery umi posouvat kurzor (TERM=dumb to neumi).\n", stderr);
        return 1;
    }
    static NativeTerminal terminal;
    static NativeClock clock;
    static NativeFileSystem files;
    static tarbik::Console console(terminal, clock, files);
    int status = 0;
    try {
        status = tarbik::run_program(console);
    } catch (const tarbik::ProgramExit& end) {
        status = end.status;
    }
    console.finish();
    return status;
}
