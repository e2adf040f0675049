// The web page's terminal: the ANSI terminal over the page's xterm.js.
#include "native_platform.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_page.h"
#include "platform/web/web_port.h"
#include "terminal/ansi_terminal.h"

namespace tarbik::native {

Terminal& terminal() {
    static WebPort port;
    static AnsiTerminal terminal(port);
    return terminal;
}

const char* console_unusable() { return nullptr; }

// The clock is the page's (native_system.cpp), which a link sets.
int run(Console& console) { return run_on_page(console, static_cast<WebClock&>(clock())); }

}  // namespace tarbik::native
