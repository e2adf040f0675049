// The web page's terminal: the ANSI terminal over the page's xterm.js.
#include "platform/native_platform.h"
#include "platform/web/web_port.h"
#include "terminal/ansi_terminal.h"

namespace tarbik::native {

Terminal& terminal() {
    static WebPort port;
    static AnsiTerminal terminal(port);
    return terminal;
}

}  // namespace tarbik::native
