#include "platform/web/web_clock.h"

#include <emscripten.h>

namespace tarbik {

namespace {

// The local time as hhmmsscc in one number, from one reading of the clock.
EM_JS(int, tarbik_web_time_of_day, (), {
    const now = new Date();
    return ((now.getHours() * 100 + now.getMinutes()) * 100 + now.getSeconds()) * 100 +
           Math.floor(now.getMilliseconds() / 10);
});

EM_ASYNC_JS(void, tarbik_web_pause, (int milliseconds), {
    await new Promise((resume) => setTimeout(resume, milliseconds));
});

}  // namespace

TimeOfDay WebClock::time_of_day() {
    const int packed = tarbik_web_time_of_day();
    return {packed / 1000000, packed / 10000 % 100, packed / 100 % 100, packed % 100};
}

void WebClock::pause_ms(int milliseconds) { tarbik_web_pause(milliseconds < 0 ? 0 : milliseconds); }

}  // namespace tarbik
