// The times of day that randomize can read, counted in hundredths from
// midnight, and their text "HH:MM:SS.hh".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/clock.h"

namespace tarbik {

// 24 x 60 x 60 x 100: every seed the clock can give.
inline constexpr std::int32_t kHundredthsPerDay = 24 * 60 * 60 * 100;

constexpr std::int32_t hundredth_of_day(const TimeOfDay& t) {
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

// The time `hundredth` hundredths after midnight, wrapping at the next one.
constexpr TimeOfDay time_at_hundredth(std::int64_t hundredth) {
    auto rest = static_cast<std::int32_t>(hundredth % kHundredthsPerDay);
    if (rest < 0) rest += kHundredthsPerDay;
    TimeOfDay t;
    t.hundredths = rest % 100;
    rest /= 100;
    t.second = rest % 60;
    rest /= 60;
    t.minute = rest % 60;
    t.hour = rest / 60;
    return t;
}

// "HH:MM:SS.hh", held in the object.
class ClockText {
public:
    constexpr explicit ClockText(const TimeOfDay& t) {
        put(0, t.hour);
        chars_[2] = ':';
        put(3, t.minute);
        chars_[5] = ':';
        put(6, t.second);
        chars_[8] = '.';
        put(9, t.hundredths);
    }
    constexpr std::string_view view() const { return {chars_.data(), chars_.size()}; }

private:
    constexpr void put(std::size_t at, int two_digits) {
        chars_[at] = static_cast<char>('0' + two_digits / 10);
        chars_[at + 1] = static_cast<char>('0' + two_digits % 10);
    }
    std::array<char, 11> chars_{};
};

// "HH:MM:SS.hh" exactly, two digits to each part, within the day
// (00:00:00.00 to 23:59:59.99); anything else is no time.
constexpr std::optional<TimeOfDay> parse_clock_time(std::string_view text) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
    std::array<int, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const char high = text[3 * i];
        const char low = text[3 * i + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
        parts[i] = (high - '0') * 10 + (low - '0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return TimeOfDay{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace tarbik
