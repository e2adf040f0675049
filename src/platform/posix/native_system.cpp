// The POSIX platform without its terminal: what the command line needs too.
#include <cerrno>

#include "native_platform.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"

namespace tarbik::native {

Arguments arguments(int argc, char** argv) { return {argc, argv}; }

Clock& clock() {
    static PosixClock clock;
    return clock;
}

FileSystem& file_system() {
    static PosixFileSystem files;
    return files;
}

// POSIX writes bytes as they are.
void binary_output(std::FILE*) {}

// A write to a pipe whose reader has closed it ends the program by SIGPIPE,
// or, with SIGPIPE ignored, fails with EPIPE.
bool reader_gone(int error) { return error == EPIPE; }

}  // namespace tarbik::native
