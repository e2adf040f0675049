/*
 * Reads the local time of day to the hundredth of a second, and pauses the calling thread. The
 * constructor sets the time zone up first, since localtime_r need not do so.
 */
#include "platform/posix/posix_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tarbik {

PosixClock::PosixClock() { ::tzset(); }

TimeOfDay PosixClock::time_of_day() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // to_time_t may round; the hundredths come from the same instant.
    const auto since_second = now - system_clock::from_time_t(seconds);
    // Cut, not rounded: 987 ms gives 98.
    auto hundredths = duration_cast<milliseconds>(since_second).count() / 10;
    if (hundredths < 0) hundredths = 0;
    if (hundredths > 99) hundredths = 99;
    // A leap second, 60, is given as 59.
    return {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(hundredths)};
}

void PosixClock::pause_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tarbik
