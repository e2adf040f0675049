#include "console/text_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace tarbik {

namespace {

// The bytes go to a new file beside the target, which replaces the target
// only once it is complete: a failure leaves no partial file under the name.
constexpr std::string_view kTempSuffix = ".tarbik~";
constexpr int kTempAttempts = 10;

int errno_of(long result) { return result < 0 ? static_cast<int>(-result) : 0; }

}  // namespace

TextFile::~TextFile() { discard(); }

int create_text_file(TextFile& file, FileSystem& fs, std::string_view name) {
    file.discard();
    file.fs_ = &fs;
    file.error_ = 0;
    file.buffered_ = 0;
    if (name.empty() || name.size() >= TextFile::kMaxPath ||
        name.find('\0') != std::string_view::npos) {
        file.name_size_ = 0;
        file.error_ = name.empty() ? ENOENT : (name.size() >= TextFile::kMaxPath ? ENAMETOOLONG : EINVAL);
        return file.error_;
    }
    std::memcpy(file.name_.data(), name.data(), name.size());
    file.name_[name.size()] = '\0';
    file.name_size_ = name.size();

    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        char* out = file.temp_.data();
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        std::memcpy(out, kTempSuffix.data(), kTempSuffix.size());
        out += kTempSuffix.size();
        *out++ = static_cast<char>('0' + attempt);
        *out = '\0';
        const int fd = fs.create_new(file.temp_.data());
        if (fd >= 0) {
            file.fd_ = fd;
            return 0;
        }
        if (-fd != EEXIST) {
            file.error_ = -fd;
            return file.error_;
        }
    }
    file.error_ = EEXIST;
    return file.error_;
}

void TextFile::fail(int error) {
    if (error_ == 0) error_ = error;
}

void TextFile::flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffered_) {
        const long written = fs_->write(fd_, buffer_.data() + done, buffered_ - done);
        if (written < 0) {
            if (-written == EINTR) continue;
            fail(errno_of(written));
        } else if (written == 0) {
            fail(EIO);
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    buffered_ = 0;
}

void TextFile::write_text(std::string_view text) {
    if (fd_ < 0 || error_ != 0) return;
    while (!text.empty() && error_ == 0) {
        if (buffered_ == buffer_.size()) flush();
        const std::size_t room = buffer_.size() - buffered_;
        const std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(buffer_.data() + buffered_, text.data(), n);
        buffered_ += n;
        text.remove_prefix(n);
    }
}

void TextFile::write_number(std::int32_t value) {
    std::array<char, 12> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    write_text({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

void TextFile::write_line(std::string_view text) {
    write_text(text);
    write_text("\r\n");
}

void TextFile::discard() {
    if (fd_ >= 0) {
        fs_->close(fd_);
        fd_ = -1;
        fs_->remove(temp_.data());
    }
    buffered_ = 0;
}

int close_text_file(TextFile& file) {
    if (file.fd_ < 0) return file.error_ != 0 ? file.error_ : EBADF;
    if (file.error_ == 0) file.flush();
    if (file.error_ == 0) file.fail(errno_of(file.fs_->sync(file.fd_)));
    const int closed = file.fs_->close(file.fd_);
    file.fd_ = -1;
    if (file.error_ == 0) file.fail(errno_of(closed));
    if (file.error_ == 0) file.fail(errno_of(file.fs_->replace(file.temp_.data(), file.name_.data())));
    if (file.error_ != 0) file.fs_->remove(file.temp_.data());
    return file.error_;
}

}  // namespace tarbik
