// Saving and reading a file on Windows, by its UTF-16 name.
#pragma once

#include <cstdint>

#include "base/file_system.h"

namespace tarbik {

// What a Windows error code means to the user.
SaveResult save_error_of_windows(std::uint32_t error);

class WindowsFileSystem : public FileSystem {
public:
    // A new name is created exclusively and removed again if the save fails.
    // An existing file is rewritten in place (opened, the room for the new
    // text reserved, written over from the start, cut to its new length,
    // flushed, closed), so that the name keeps meaning what it meant: its
    // links, attributes and permissions stay as they were. A failure before
    // the writing keeps the old text whole.
    SaveResult save_file(std::string_view name, std::span<const char> bytes) override;
    // A plain file on a disk only: a device (CON, NUL, COM1, ...) or a pipe
    // is NotAFile, refused before a byte is read.
    ReadResult read_file(std::string_view name, std::span<char> into) override;
    ReadResult read_standard_input(std::span<char> into) override;
    // cmd and PowerShell leave wildcards to the program: the plain files of
    // the pattern's folder whose names match its last part, looked up with
    // FindFirstFileW and held to the pattern again (letters in either case),
    // since Windows also matches a name's short 8.3 form ("*.htm" finds
    // "a.html" there). Wildcards in a folder's name match nothing.
    bool expand_wildcards(std::string_view pattern, std::vector<std::string>& names) override;

protected:
    // The calls a save is made of, each returning what the Windows call
    // returns (the error in GetLastError); tests make one of them fail.
    virtual void* create_file(const wchar_t* path, std::uint32_t disposition);
    virtual bool reserve_file(void* file, std::uint64_t size);  // the file's allocation size
    virtual bool cut_file(void* file, std::uint64_t size);      // the file's end
    virtual bool write_file(void* file, const char* data, std::uint32_t size, std::uint32_t* written);
    virtual bool flush_file(void* file);
    virtual bool close_file(void* file);
    virtual bool delete_file(const wchar_t* path);

private:
    std::uint32_t write_all(void* file, std::uint64_t offset, std::span<const char> bytes);
    std::uint32_t reserve_room(void* file, std::uint64_t old_size, std::uint64_t size);
};

}  // namespace tarbik
