// The pseudo-random generator of the console: a 32-bit linear congruential
// generator, seeded from the time of day.
#pragma once

#include <cstdint>

#include "base/clock.h"

namespace tarbik {

// The state that randomize() sets for a time of day.
constexpr std::uint32_t seed_from_time(const TimeOfDay& t) {
    const auto high = static_cast<std::uint32_t>(t.second) * 256u +
                      static_cast<std::uint32_t>(t.hundredths);
    const auto low = static_cast<std::uint32_t>(t.hour) * 256u + static_cast<std::uint32_t>(t.minute);
    return high * 65536u + low;
}

class Generator {
public:
    constexpr Generator() = default;
    constexpr explicit Generator(std::uint32_t state) : state_(state) {}

    constexpr void seed(std::uint32_t state) { state_ = state; }
    constexpr std::uint32_t state() const { return state_; }

    // A whole number 0..n-1 for n in 1..65535; one step of the state per call.
    constexpr std::int32_t random_below(std::int32_t n) {
        state_ = state_ * 134775813u + 1u;
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(state_) *
                                          static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t state_ = 0;
};

}  // namespace tarbik
