// The output text file: lines end in CR LF, and the file appears under its
// name only once it has been completely written and closed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/platform.h"

namespace tarbik {

class TextFile {
public:
    static constexpr std::size_t kMaxPath = 256;

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // 0 while all is well; otherwise the errno value of the first failure,
    // after which nothing more is written.
    int error() const { return error_; }
    bool is_open() const { return fd_ >= 0; }
    std::string_view name() const { return {name_.data(), name_size_}; }

    void write_text(std::string_view text);
    void write_number(std::int32_t value);
    void write_line(std::string_view text = {});

private:
    friend int create_text_file(TextFile& file, FileSystem& fs, std::string_view name);
    friend int close_text_file(TextFile& file);

    void flush();
    void fail(int error);
    void discard();

    FileSystem* fs_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    std::array<char, kMaxPath> name_{};
    std::size_t name_size_ = 0;
    std::array<char, kMaxPath + 16> temp_{};  // where the bytes go until the close
    std::array<char, 4096> buffer_{};
    std::size_t buffered_ = 0;
};

// Opens `file` for writing under `name` (an existing file of that name is
// replaced when the file is closed). Returns 0 or the errno value.
int create_text_file(TextFile& file, FileSystem& fs, std::string_view name);

// Writes what is held back, syncs, closes and puts the file in place under
// its name. Returns 0, or the errno value of the first failure of the file's
// life; then no file of that name has been created or changed.
int close_text_file(TextFile& file);

}  // namespace tarbik
