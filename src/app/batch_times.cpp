/*
 * Keeps a table of the day's hundredths already handed out and draws again on a clash, so once
 * none is free the loop would not end.
 */
#include "app/batch_times.h"

namespace tarbik {

BatchTimes::BatchTimes(std::int32_t start) : start_(start) {}

std::int32_t BatchTimes::next() {
    const std::int64_t k = k_++;
    if (k == 0) return start_;
    // A run of one character never needs the table.
    if (taken_.empty()) {
        taken_.assign(static_cast<std::size_t>(kHundredthsPerDay), false);
        taken_[static_cast<std::size_t>(start_)] = true;
    }
    SplitMix64 values((static_cast<std::uint64_t>(start_) << 32) + static_cast<std::uint64_t>(k));
    for (;;) {
        const auto time = static_cast<std::int32_t>(values.next() % kHundredthsPerDay);
        if (taken_[static_cast<std::size_t>(time)]) continue;
        taken_[static_cast<std::size_t>(time)] = true;
        return time;
    }
}

}  // namespace tarbik
