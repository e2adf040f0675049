// The local time of day and a pause, from the system clock.
#pragma once

#include "base/clock.h"

namespace tarbik {

class PosixClock final : public Clock {
public:
    // Reads the time zone now, so that reading the clock later allocates nothing.
    PosixClock();
    TimeOfDay time_of_day() override;
    void pause_ms(int milliseconds) override;
};

}  // namespace tarbik
