// The clock on Windows: local time of day and pauses.
#pragma once

#include "base/clock.h"

namespace tarbik {

class WindowsClock final : public Clock {
public:
    TimeOfDay time_of_day() override;
    void pause_ms(int milliseconds) override;
};

}  // namespace tarbik
