// The clock: the local time of day, which seeds the generator, and a pause.
// Each platform implements it in src/platform/<name>/; tests use their own.
#pragma once

namespace tarbik {

struct TimeOfDay {
    int hour = 0;        // 0..23
    int minute = 0;      // 0..59
    int second = 0;      // 0..59
    int hundredths = 0;  // 0..99
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay time_of_day() = 0;  // local time
    virtual void pause_ms(int milliseconds) = 0;
};

}  // namespace tarbik
