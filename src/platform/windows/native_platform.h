// What the program needs of the platform it is built for, here Windows. Every
// folder of src/platform/ has a header of this name with the same names in
// it; CMake builds the one folder of the platform and puts it on the include
// path, so that main.cpp and src/app/ name no platform.
#pragma once

#include <cstdio>
#include <string_view>

namespace tarbik {

class Clock;
class Console;
class FileSystem;
class Terminal;

namespace native {

// The program's arguments, each in UTF-8, with the program's name first.
struct Arguments {
    int count = 0;
    const char* const* values = nullptr;
};
Arguments arguments(int argc, char** argv);

Clock& clock();
FileSystem& file_system();

// The console's terminal, taken over when first asked for.
Terminal& terminal();
// Why the console's screens cannot be shown here (a line for standard
// error), or nullptr when they can.
const char* console_unusable();
// The program's run on the console, from its main menu.
int run(Console& console);

// The file takes the bytes as they are, no line end translated.
void binary_output(std::FILE* file);
// Whether a write to standard output that failed with `error` (errno)
// failed because its reader has gone: the end of `| head`, no fault.
bool reader_gone(int error);

// The lines of the usage that differ from one platform to another.
inline constexpr std::string_view kUsageLine = "Pouziti: tarbik [-h | --help | /? | --version]\n";
inline constexpr std::string_view kHelpSwitch = "/?";  // asks for the usage too, besides --help and -h
inline constexpr std::string_view kSuspendKey = {};
inline constexpr std::string_view kExitOne = "  1    konec vstupu z klavesnice nebo zadna konzole Windows pro obrazovku,\n";
inline constexpr std::string_view kExitBreak = "  255  konec klavesou Ctrl-C nebo Ctrl-Break\n";
inline constexpr std::string_view kDetails = "Podrobnosti: README.txt vedle tarbik.exe\n";

}  // namespace native
}  // namespace tarbik
