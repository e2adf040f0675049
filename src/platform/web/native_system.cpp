// The web page's clock and downloads.
#include "platform/native_platform.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_file_system.h"

namespace tarbik::native {

Clock& clock() {
    static WebClock clock;
    return clock;
}

FileSystem& file_system() {
    static WebFileSystem files;
    return files;
}

}  // namespace tarbik::native
