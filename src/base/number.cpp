#include "base/number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tarbik {

namespace {

constexpr bool is_blank(char ch) { return static_cast<unsigned char>(ch) <= ' '; }

NumberLine refused() { return {NumberLine::Kind::Refused, 0}; }

NumberLine parse_decimal(std::string_view token) {
    const bool negative = token.front() == '-';
    if (negative || token.front() == '+') token.remove_prefix(1);
    // A sign must be followed by a digit; from_chars would take a second "-".
    if (token.empty() || token.front() < '0' || token.front() > '9') return refused();
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude, 10);
    if (error != std::errc{} || end != token.data() + token.size()) return refused();
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return refused();
    return {NumberLine::Kind::Number, static_cast<std::int32_t>(value)};
}

// Judged by its value, not its length: leading zeros are allowed, and
// from_chars refuses anything past 32 bits.
NumberLine parse_hexadecimal(std::string_view digits) {
    if (digits.empty()) return refused();
    std::uint32_t bits = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return refused();
    return {NumberLine::Kind::Number, static_cast<std::int32_t>(bits)};
}

}  // namespace

NumberLine parse_number_line(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    if (start == line.size()) return {};
    std::size_t end = start;
    while (end < line.size() && !is_blank(line[end])) ++end;
    const std::string_view token = line.substr(start, end - start);
    if (token.front() == '$') return parse_hexadecimal(token.substr(1));
    return parse_decimal(token);
}

std::int32_t decimal_value(std::string_view digits) {
    std::int32_t value = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc::result_out_of_range) {
        value = digits.starts_with('-') ? std::numeric_limits<std::int32_t>::min()
                                        : std::numeric_limits<std::int32_t>::max();
    }
    return value;
}

}  // namespace tarbik
