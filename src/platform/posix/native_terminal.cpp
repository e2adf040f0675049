// The POSIX platform's terminal: the ANSI terminal over standard input and output.
#include "platform/native_platform.h"
#include "platform/posix/posix_port.h"
#include "terminal/ansi_terminal.h"

namespace tarbik::native {

Terminal& terminal() {
    static PosixPort port;
    static AnsiTerminal terminal(port);
    return terminal;
}

const char* console_unusable() {
    if (!PosixPort::output_cannot_address_cursor()) return nullptr;
    return "Tarbik potrebuje terminal, ktery umi posouvat kurzor (TERM=dumb to neumi).\n";
}

}  // namespace tarbik::native
