/*
 * Reads the local wall time and blocks the calling thread for pauses.
 */
#include "platform/windows/windows_clock.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace tarbik {

TimeOfDay WindowsClock::time_of_day() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Milliseconds become hundredths, rounded down: 987 gives 98.
    return {now.wHour, now.wMinute, now.wSecond > 59 ? 59 : now.wSecond, now.wMilliseconds / 10};
}

void WindowsClock::pause_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tarbik
