// Saving and reading a file on POSIX.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "base/file_system.h"

namespace tarbik {

// What an errno value means to the user.
SaveResult save_error_of(int error);

// A save keeps what the name meant: a new name becomes a new file; an
// existing file gets the new text and stays the same file, with its links,
// owner and mode (see posix_file_system.cpp for the way each case is saved).
class PosixFileSystem : public FileSystem {
public:
    SaveResult save_file(std::string_view name, std::span<const char> bytes) override;
    ReadResult read_file(std::string_view name, std::span<char> into) override;
    ReadResult read_standard_input(std::span<char> into) override;

protected:
    // The system calls a save is made of, each returning what the call
    // returns (errno set on failure); tests make one of them fail.
    virtual int open_file(const char* path, int flags, mode_t mode);
    virtual int reserve_file(int fd, off_t size);
    virtual int truncate_file(int fd, off_t size);
    virtual ssize_t write_file(int fd, const char* data, std::size_t size);
    virtual int sync_file(int fd);
    virtual int close_file(int fd);
    virtual int rename_file(const char* from, const char* to);
    virtual int remove_file(const char* path);

private:
    SaveResult save_new(const char* path, int fd, std::span<const char> bytes);
    SaveResult save_existing(const char* path, int fd, std::span<const char> bytes);
    int open_twin(const char* path, const struct stat& original, char* twin);
    SaveResult replace_by_rename(const char* path, const char* twin, int twin_fd, int old_fd,
                                 const struct stat& original, std::span<const char> bytes);
    SaveResult rewrite_in_place(int fd, const struct stat& original, std::span<const char> bytes);
    int reserve_room(int fd, const struct stat& original, off_t size);
    int grow_with_zeros(int fd, off_t from, off_t to);
    int write_all(int fd, std::span<const char> bytes);
    int close_checked(int fd);
};

}  // namespace tarbik
