// The browser's local time of day and a pause that gives the page its turn.
#pragma once

#include "base/clock.h"

namespace tarbik {

class WebClock final : public Clock {
public:
    TimeOfDay time_of_day() override;
    void pause_ms(int milliseconds) override;
};

}  // namespace tarbik
