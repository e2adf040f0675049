// parse_number_line against a plain reference written from the rules of the
// number prompt: leading bytes up to ' ' skipped, the token runs to the next
// such byte, and it is either an optional sign with decimal digits in the
// signed 32-bit range or "$" with one or more hexadecimal digits worth at most
// 32 bits (leading zeros count for nothing), taken as two's complement. The
// reference works byte by byte in 64-bit arithmetic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "base/number.h"

namespace {

using tarbik::NumberLine;

bool blank(unsigned char b) { return b <= ' '; }

int hex_value(unsigned char b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

NumberLine reference(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && blank(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) return {NumberLine::Kind::Blank, 0};
    std::size_t end = i;
    while (end < line.size() && !blank(static_cast<unsigned char>(line[end]))) ++end;
    const std::string_view token = line.substr(i, end - i);
    const NumberLine refused{NumberLine::Kind::Refused, 0};

    if (token[0] == '$') {
        if (token.size() < 2) return refused;
        std::uint64_t bits = 0;
        for (std::size_t k = 1; k < token.size(); ++k) {
            const int v = hex_value(static_cast<unsigned char>(token[k]));
            if (v < 0) return refused;
            bits = bits * 16 + static_cast<std::uint64_t>(v);
            if (bits > 0xFFFFFFFFULL) return refused;  // past 32 bits, whatever follows
        }
        std::int64_t value = static_cast<std::int64_t>(bits);
        if (value >= 0x80000000LL) value -= 0x100000000LL;
        return {NumberLine::Kind::Number, static_cast<std::int32_t>(value)};
    }

    std::size_t k = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        k = 1;
    }
    if (k == token.size()) return refused;
    std::int64_t magnitude = 0;
    for (; k < token.size(); ++k) {
        const auto b = static_cast<unsigned char>(token[k]);
        if (b < '0' || b > '9') return refused;
        magnitude = magnitude * 10 + (b - '0');
        if (magnitude > 10000000000LL) magnitude = 10000000000LL;  // past any 32-bit value
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL) return refused;
    return {NumberLine::Kind::Number, static_cast<std::int32_t>(value)};
}

const char* kind_name(NumberLine::Kind kind) {
    switch (kind) {
        case NumberLine::Kind::Blank: return "Blank";
        case NumberLine::Kind::Number: return "Number";
        case NumberLine::Kind::Refused: return "Refused";
    }
    return "?";
}

void compare(std::string_view line) {
    const NumberLine got = tarbik::parse_number_line(line);
    const NumberLine want = reference(line);
    FUZZ_REQUIRE(got == want, "line of %zu bytes: parsed %s %d, reference %s %d", line.size(),
                 kind_name(got.kind), got.value, kind_name(want.kind), want.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    compare(line);

    // A number that was taken is the same number when written back in
    // decimal or in hexadecimal, with anything after it.
    const NumberLine got = tarbik::parse_number_line(line);
    if (got.kind == NumberLine::Kind::Number) {
        const std::string decimal = std::to_string(got.value);
        FUZZ_REQUIRE(tarbik::parse_number_line(decimal) == got, "decimal %s", decimal.c_str());
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(got.value));
        FUZZ_REQUIRE(tarbik::parse_number_line(hex) == got, "hexadecimal %s", hex);
        FUZZ_REQUIRE(tarbik::parse_number_line(decimal + " " + std::string(line)) == got,
                     "decimal %s with a tail", decimal.c_str());
    }
    return 0;
}
