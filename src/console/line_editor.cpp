/*
 * Applies one key at a time to a UTF-8 line kept with both its byte and character counts, and
 * returns the matching change to the echo, so that line and echo stay in step.
 */
#include "console/line_editor.h"

namespace tarbik {

LineEdit LineEditor::take(TypedKey key, int width) {
    // Home arrives as 0 and then 71, which would otherwise be typed as "G".
    if (after_extended_) {
        after_extended_ = false;  // the scan code: not taken
        return {};
    }
    switch (key.code) {
        case key::kExtended:
            after_extended_ = true;
            return {};
        case key::kEnter:
            return {LineEdit::Action::Done};
        case key::kBackspace:
            if (length_ == 0) return {};
            // Both bytes of "č" (C4 8D) go: 8D is a continuation byte, so the loop goes on, and C4
            // ends it.
            do {
                --size_;  // continuation bytes, then the first byte of the character
            } while ((static_cast<std::uint8_t>(line_[size_]) & 0xC0) == 0x80);
            --length_;
            return {LineEdit::Action::Erase, 0, 1};
        case key::kEscape: {
            if (length_ == 0) return {};
            const std::size_t erased = length_;
            start();
            return {LineEdit::Action::Erase, 0, erased};
        }
        default: {
            char32_t ch = key.code;
            if (key.code == key::kNonAscii) {
                ch = key.character;
                if (ch < 0x80 || width != 1) return {};
            } else if (key.code < 0x20 || key.code >= 0x7F) {
                return {};
            }
            // The limit counts characters; line_ has room for kMaxLine of the longest ones.
            if (length_ == kMaxLine) return {};
            const Utf8Char bytes = utf8_encode(ch);
            for (const char byte : bytes.view()) line_[size_++] = byte;
            ++length_;
            return {LineEdit::Action::Echo, ch};
        }
    }
}

}  // namespace tarbik
