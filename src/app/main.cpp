// Tarbik: rolls a new first-level character and shows its sheet.
#include <cstdio>

#include "app/program.h"
#include "console/posix_clock.h"
#include "console/posix_file_system.h"
#include "console/posix_terminal.h"

int main() {
    if (tarbik::PosixTerminal::output_cannot_address_cursor()) {
        std::fputs("Tarbik potrebuje terminal, ktery umi posouvat kurzor (TERM=dumb to neumi).\n", stderr);
        return 1;
    }
    static tarbik::PosixTerminal terminal;
    static tarbik::PosixClock clock;
    static tarbik::PosixFileSystem files;
    static tarbik::Console console(terminal, clock, files);
    const int status = tarbik::run_program(console);
    console.exit_program(status);
}
