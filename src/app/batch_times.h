// The clock times of a batch of rolled characters, and the race or
// profession that "nahodne" draws for a time.
//
// The first character of a run is rolled at the start time itself, as the
// program would roll it. The k-th one after it (k = 1, 2, ...) at a time
// spread over the day by a hash: the values of SplitMix64 seeded with
// start * 2^32 + k (start in hundredths after midnight), each taken modulo
// the 8,640,000 hundredths of the day, the first one that no earlier
// character of the run has. Neighbouring seeds of the generator give
// attributes in step, so neighbouring times would give a staircase; hashed
// times give characters as unrelated as rolls of dice.
//
// "nahodne" draws from the character's own time t (hundredths after
// midnight): its race is 1 + (the first value of SplitMix64 seeded with t)
// modulo 7, its profession 1 + (the second value) modulo 5. So the same time
// always draws the same race and profession, whatever the run around it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/clock_time.h"
#include "rules/character.h"

namespace tarbik {

// SplitMix64 (Steele, Lea and Flood): a 64-bit state stepped by the golden
// gamma, each value the state's mix.
class SplitMix64 {
public:
    constexpr explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    constexpr std::uint64_t next() {
        state_ += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

constexpr std::int32_t drawn_race(std::int32_t hundredth) {
    SplitMix64 values(static_cast<std::uint64_t>(hundredth));
    return static_cast<std::int32_t>(1 + values.next() % kRaceCount);
}

constexpr std::int32_t drawn_profession(std::int32_t hundredth) {
    SplitMix64 values(static_cast<std::uint64_t>(hundredth));
    values.next();
    return static_cast<std::int32_t>(1 + values.next() % kProfessionCount);
}

// The times of one run, in order, each once.
class BatchTimes {
public:
    explicit BatchTimes(std::int32_t start);
    // The next character's time in hundredths after midnight: the start
    // time first. At most kHundredthsPerDay calls.
    std::int32_t next();

private:
    std::int32_t start_;
    std::int64_t k_ = 0;
    std::vector<bool> taken_;  // by hundredth of the day, once past the first
};

}  // namespace tarbik
