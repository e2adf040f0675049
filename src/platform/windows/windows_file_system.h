// Saving and reading a file on Windows, by its UTF-16 name.
#pragma once

#include <cstdint>

#include "console/file_system.h"

namespace tarbik {

// What a Windows error code means to the user.
SaveResult save_error_of_windows(std::uint32_t error);

class WindowsFileSystem : public FileSystem {
public:
    // A new name is created exclusively and removed again if the save fails.
    // An existing file is rewritten in place (opened, emptied, written,
    // flushed, closed), so that the name keeps meaning what it meant: its
    // links, attributes and permissions stay as they were.
    SaveResult save_file(std::string_view name, std::span<const char> bytes) override;
    // A plain file on a disk only: a device (CON, NUL, COM1, ...) or a pipe
    // is NotAFile, refused before a byte is read.
    ReadResult read_file(std::string_view name, std::span<char> into) override;

protected:
    // The calls a save is made of, each returning what the Windows call
    // returns (the error in GetLastError); tests make one of them fail.
    virtual void* create_file(const wchar_t* path, std::uint32_t disposition);
    virtual bool write_file(void* file, const char* data, std::uint32_t size, std::uint32_t* written);
    virtual bool flush_file(void* file);
    virtual bool close_file(void* file);
    virtual bool delete_file(const wchar_t* path);
};

}  // namespace tarbik
