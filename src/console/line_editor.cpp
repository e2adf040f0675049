#include "console/line_editor.h"

#include "console/keys.h"

namespace tarbik {

LineEdit LineEditor::feed(std::uint8_t key) {
    if (after_extended_) {
        after_extended_ = false;  // the scan code: not taken
        return {};
    }
    switch (key) {
        case key::kExtended:
            after_extended_ = true;
            return {};
        case key::kEnter:
            return {LineEdit::Action::Done};
        case key::kBackspace:
            if (size_ == 0) return {};
            --size_;
            return {LineEdit::Action::Erase, 0, 1};
        case key::kEscape: {
            if (size_ == 0) return {};
            const std::size_t erased = size_;
            size_ = 0;
            return {LineEdit::Action::Erase, 0, erased};
        }
        default:
            if (key < 0x20 || key >= 0x7F || size_ == kMaxLine) return {};
            line_[size_++] = static_cast<char>(key);
            return {LineEdit::Action::Echo, key};
    }
}

}  // namespace tarbik
