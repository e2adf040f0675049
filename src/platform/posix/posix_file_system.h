// Saving a file on POSIX.
#pragma once

#include <sys/types.h>

#include "console/platform.h"

namespace tarbik {

// What an errno value means to the user.
SaveResult save_error_of(int error);

class PosixFileSystem : public FileSystem {
public:
    SaveResult save_file(std::string_view name, std::span<const char> bytes) override;

protected:
    // The system calls a save is made of, each returning what the call
    // returns (errno set on failure); tests make one of them fail.
    virtual int open_file(const char* path, int flags, mode_t mode);
    virtual ssize_t write_file(int fd, const char* data, std::size_t size);
    virtual int sync_file(int fd);
    virtual int close_file(int fd);
    virtual int rename_file(const char* from, const char* to);
    virtual int remove_file(const char* path);
};

}  // namespace tarbik
