// The browser's local time of day and a pause that gives the page its turn.
#pragma once

#include <optional>

#include "base/clock.h"

namespace tarbik {

class WebClock final : public Clock {
public:
    TimeOfDay time_of_day() override;
    void pause_ms(int milliseconds) override;

    // The next reading gives this time (a link's), the ones after it the clock's.
    void give_once(const TimeOfDay& time) { given_ = time; }

private:
    std::optional<TimeOfDay> given_;
};

}  // namespace tarbik
