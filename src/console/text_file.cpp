/*
 * Gathers a text in a fixed block of memory: open starts it afresh under a name, and the number
 * and line writers all pass through write_text, which drops a piece that does not fit whole and
 * sets overflowed_ until the next open.
 */
#include "console/text_file.h"

#include <algorithm>
#include <charconv>

namespace tarbik {

void TextFile::open(std::string_view name) {
    size_ = 0;
    overflowed_ = name.size() > name_.size();
    name_size_ = std::min(name.size(), name_.size());
    std::copy_n(name.begin(), name_size_, name_.begin());
}

void TextFile::write_text(std::string_view text) {
    if (text.size() > bytes_.size() - size_) {
        overflowed_ = true;
        return;
    }
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += text.size();
}

void TextFile::write_number(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    std::array<char, 12> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    write_text({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

void TextFile::write_line(std::string_view text) {
    write_text(text);
    write_text("\r\n");
}

}  // namespace tarbik
