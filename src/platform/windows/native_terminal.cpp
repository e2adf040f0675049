// The Windows platform's terminal: the console's own cells and key events.
#include "platform/native_platform.h"
#include "platform/windows/windows_terminal.h"

namespace tarbik::native {

Terminal& terminal() {
    static WindowsTerminal terminal;
    return terminal;
}

const char* console_unusable() {
    if (WindowsTerminal::has_console()) return nullptr;
    return "Tarbik potrebuje konzoli Windows: vstup ani vystup nesmi byt presmerovany.\n";
}

}  // namespace tarbik::native
