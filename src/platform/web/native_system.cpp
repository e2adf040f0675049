// The web page's clock and downloads.
#include "platform/native_platform.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_file_system.h"

namespace tarbik::native {

// The page has no standard streams of its own.
void open_standard_streams() {}

Arguments arguments(int argc, char** argv) { return {argc, argv}; }

Clock& clock() {
    static WebClock clock;
    return clock;
}

FileSystem& file_system() {
    static WebFileSystem files;
    return files;
}

}  // namespace tarbik::native
