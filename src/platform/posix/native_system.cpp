// The POSIX platform without its terminal: what the command line needs too.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_platform.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"

namespace tarbik::native {

void open_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, those below it being open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened > STDERR_FILENO) ::close(opened);
    }
}

Arguments arguments(int argc, char** argv) { return {argc, argv}; }

Clock& clock() {
    static PosixClock clock;
    return clock;
}

FileSystem& file_system() {
    static PosixFileSystem files;
    return files;
}

// POSIX writes bytes as they are, to a terminal too: its locale reads them.
void binary_output(std::FILE*) {}
bool is_console(std::FILE*) { return false; }
bool write_console(std::FILE*, std::string_view) { return false; }

// A write to a pipe whose reader has closed it ends the program by SIGPIPE,
// or, with SIGPIPE ignored, fails with EPIPE.
bool reader_gone(int error) { return error == EPIPE; }

const UsageNotes kUsageNotes = {
    .usage_line = "Pouziti: tarbik [-h | --help | --version]\n",
    .help_switch = {},
    .suspend_key = "  Ctrl-Z         pozastaveni; prikaz fg program vrati\n",
    .exit_one = "  1    konec vstupu z klavesnice, terminal, ktery neumi posouvat kurzor,\n",
    .exit_break = "  255  konec klavesou Ctrl-C\n",
    .details = "Podrobnosti: man 6 tarbik\n",
};

}  // namespace tarbik::native
