/*
 * Writes a command's text to a stdio stream, with what must not reach it raw turned into \xNN.
 * Each piece goes through write_text, which does nothing once a write has failed, so callers write
 * on unchecked and finish settles the exit status and the message.
 */
#include "app/text_out.h"

#include <cerrno>

#include "base/exit_status.h"
#include "base/number.h"
#include "base/utf8.h"
#include "platform/native_platform.h"

namespace tarbik {

void TextOut::write_text(std::string_view text) {
    if (failed_) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
}

void TextOut::write_number(std::int32_t value) { write_text(DecimalText(value).view()); }

void TextOut::write_hex(unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    write_text({escaped, sizeof escaped});
}

void TextOut::write_argument(std::string_view argument) {
    while (!argument.empty()) {
        const Utf8Decoded decoded = utf8_decode(argument);
        const std::string_view bytes = argument.substr(0, decoded.size);
        argument.remove_prefix(decoded.size);
        const char32_t ch = decoded.ch;
        // Tested by code point, so a C1 control in UTF-8 is caught too: U+0085 goes out as
        // \xc2\x85.
        const bool control = ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
        if (decoded.valid && !control) {
            write_text(bytes);
        } else {
            for (const char byte : bytes) write_hex(static_cast<unsigned char>(byte));
        }
    }
}

void TextOut::write_file_line(std::string_view line) {
    const bool cut = line.size() > kQuotedLineMax;
    // The limit counts bytes before escaping: 60 control bytes still give 240 characters, then the
    // dots.
    if (cut) line = line.substr(0, kQuotedLineMax);
    for (const char ch : line) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte > 0x7e) {
            write_hex(byte);
        } else {
            write_text({&ch, 1});
        }
    }
    if (cut) write_text("...");
}

void TextOut::flush() {
    if (!failed_ && (std::fflush(file_) != 0 || std::ferror(file_))) fail();
}

void TextOut::fail() {
    failed_ = true;
    error_ = errno;
}

int TextOut::finish(int status, TextOut& err) {
    // Buffered text may fail only when it is sent, so the flush comes before failed_ is tested.
    flush();
    if (!failed_) return status;
    if (!native::reader_gone(error_)) {
        err.write_text("tarbik: vystup nelze zapsat\n");
        err.flush();
    }
    return kExitFailed;
}

}  // namespace tarbik
