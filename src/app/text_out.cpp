#include "app/text_out.h"

namespace tarbik {

namespace {

bool put_hex(std::FILE* file, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    return put(file, {escaped, sizeof escaped});
}

}  // namespace

bool put(std::FILE* file, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool put_argument(std::FILE* file, std::string_view argument) {
    for (const char ch : argument) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool written = byte < 0x20 || byte == 0x7f ? put_hex(file, byte) : std::fputc(byte, file) != EOF;
        if (!written) return false;
    }
    return true;
}

bool put_file_line(std::FILE* file, std::string_view line) {
    const bool cut = line.size() > kQuotedLineMax;
    if (cut) line = line.substr(0, kQuotedLineMax);
    for (const char ch : line) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool written = byte < 0x20 || byte > 0x7e ? put_hex(file, byte) : std::fputc(byte, file) != EOF;
        if (!written) return false;
    }
    return !cut || put(file, "...");
}

}  // namespace tarbik
