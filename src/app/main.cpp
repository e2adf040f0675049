// Tarbik: rolls a new first-level character and shows its sheet. The entry
// of a platform with a command line (POSIX, Windows); a web page's is
// page_main.cpp.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "base/exit_status.h"
#include "platform/native_platform.h"

int main(int argc, char** argv) {
    // The clock first: a roll from the command line is seeded from it, and
    // needs no console.
    tarbik::Clock& clock = tarbik::native::clock();
    tarbik::FileSystem& files = tarbik::native::file_system();
    const tarbik::native::Arguments arguments = tarbik::native::arguments(argc, argv);
    if (const auto status = tarbik::answer_command_line(arguments.count, arguments.values, clock, files, stdout, stderr)) {
        return *status;
    }
    if (const char* reason = tarbik::native::console_unusable()) {
        std::fputs(reason, stderr);
        return tarbik::kExitFailed;
    }
    static tarbik::Console console(tarbik::native::terminal(), clock, files);
    int status = tarbik::kExitDone;
    try {
        status = tarbik::run_program(console);
    } catch (const tarbik::ProgramExit& end) {
        status = end.status;
    }
    console.finish();
    return status;
}
