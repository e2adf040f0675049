// The output text file: its lines (ended by CR LF) are gathered in memory
// and saved as a whole when the file is closed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarbik {

class TextFile {
public:
    // Far more than the 27 lines of an exported sheet.
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kMaxName = 255;

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Starts a new, empty text under `name`.
    void open(std::string_view name);

    std::string_view name() const { return {name_.data(), name_size_}; }
    // The text written so far, CR LF line ends and all.
    std::string_view text() const { return {bytes_.data(), size_}; }
    // More was written than the file holds, or the name was too long: the
    // file must not be saved.
    bool overflowed() const { return overflowed_; }

    void write_text(std::string_view text);
    void write_number(std::int32_t value);
    void write_line(std::string_view text = {});

private:
    std::array<char, kMaxName> name_{};
    std::size_t name_size_ = 0;
    std::array<char, kCapacity> bytes_{};
    std::size_t size_ = 0;
    bool overflowed_ = false;
};

}  // namespace tarbik
