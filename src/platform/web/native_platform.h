// What the program needs of the platform it is built for, here a web page.
// Every folder of src/platform/ has a header of this name with the same
// names in it; CMake builds the one folder of the platform and puts it on
// the include path, so that main.cpp and src/app/ name no platform. A page
// has no command line: its build leaves the command line's tools out.
#pragma once

namespace tarbik {

class Clock;
class Console;
class FileSystem;
class Terminal;

namespace native {

// The program's arguments, with the program's name first.
struct Arguments {
    int count = 0;
    const char* const* values = nullptr;
};
Arguments arguments(int argc, char** argv);

Clock& clock();
FileSystem& file_system();

// The page's terminal (xterm.js), always there.
Terminal& terminal();
// nullptr: the page's screen can always be shown.
const char* console_unusable();
// The program's run on the console, as the page's link starts it.
int run(Console& console);

}  // namespace native
}  // namespace tarbik
