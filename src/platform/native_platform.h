// What the program needs of the platform it is built for. This header is the
// same for every platform; the folder of src/platform/ that CMake builds
// (posix, windows or web) defines it, so that the program's entries
// (src/app/main.cpp, and a web page's src/app/page_main.cpp) and the command
// line's tools name no platform. The platform calls nothing of the program:
// the entry runs the program on the platform's terminal. A web page has no
// command line: its folder defines only the first group below.
#pragma once

#include <cstdio>
#include <string_view>

namespace tarbik {

class Clock;
class FileSystem;
class Terminal;

namespace native {

// Every platform.

Clock& clock();
FileSystem& file_system();
// The console's terminal, taken over when first asked for.
Terminal& terminal();

// A platform with a command line only (main.cpp and the command line's tools).

// The program's arguments, each in UTF-8, with the program's name first.
struct Arguments {
    int count = 0;
    const char* const* values = nullptr;
};
Arguments arguments(int argc, char** argv);

// Why the console's screens cannot be shown here (a line for standard
// error), or nullptr when they can.
const char* console_unusable();

// The file takes the bytes as they are, no line end translated.
void binary_output(std::FILE* file);
// Whether a write to standard output that failed with `error` (errno)
// failed because its reader has gone: the end of `| head`, no fault.
bool reader_gone(int error);

// The lines of the usage that differ from one platform to another.
struct UsageNotes {
    std::string_view usage_line;
    std::string_view help_switch;  // asks for the usage too, besides --help and -h; may be empty
    std::string_view suspend_key;
    std::string_view exit_one;
    std::string_view exit_break;
    std::string_view details;
};
extern const UsageNotes kUsageNotes;

}  // namespace native
}  // namespace tarbik
