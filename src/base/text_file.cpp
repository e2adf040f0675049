#include "base/text_file.h"

#include <algorithm>

#include "base/number.h"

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

void TextFile::write_number(std::int32_t value) { write_text(decimal_text(value).view()); }

void TextFile::write_line(std::string_view text) {
    write_text(text);
    write_text("\r\n");
}

}  // namespace tarbik
