// The export's file operations on POSIX.
#pragma once

#include "console/platform.h"

namespace tarbik {

// Holds no state: the caller keeps the descriptor from create_new and closes it. A negative result
// is a negated errno value.
class PosixFileSystem final : public FileSystem {
public:
    int create_new(const char* path) override;
    long write(int fd, const char* data, std::size_t size) override;
    int sync(int fd) override;
    int close(int fd) override;
    int replace(const char* from, const char* to) override;
    int remove(const char* path) override;
};

}  // namespace tarbik
