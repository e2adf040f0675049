// The file system: a whole text saved under a name, or a whole small file
// read. Each platform implements it in src/platform/<name>/; tests keep
// their files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarbik {

// Why a file could not be saved or read, in terms every platform can give.
enum class FileError : std::uint8_t {
    None,
    NotFound,       // a folder of the path does not exist
    NotADirectory,  // a part of the path is not a folder
    AccessDenied,
    ReadOnly,       // the disk or file system is read-only
    NoSpace,        // the disk or the user's quota is full
    TooLarge,       // the file would exceed a size limit, or has more bytes than a read takes
    IsADirectory,   // a folder stands under the name
    NotAFile,       // something else than a plain file stands under the name (a pipe, a device, a socket)
    BadName,        // the file system does not take such a name
    DeviceName,     // the name is one the system keeps for a device (lpt1, com1, nul on Windows)
    NoSuchDrive,    // the drive the name starts with is not there
    LinkLoop,       // the symbolic links of the path lead round in a circle
    IoError,
    Other,          // see system_code
};

struct SaveResult {
    FileError error = FileError::None;
    int system_code = 0;         // the system's own error number, for Other
    bool old_text_lost = false;  // an existing file was emptied and could not be rewritten
    bool ok() const { return error == FileError::None; }
};

struct ReadResult {
    FileError error = FileError::None;
    int system_code = 0;    // the system's own error number, for Other
    std::size_t size = 0;  // the bytes read, when ok
    bool ok() const { return error == FileError::None; }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Saves `bytes` as the whole text of the file `name` (relative to the
    // current directory), creating it or replacing an existing file's text.
    virtual SaveResult save_file(std::string_view name, std::span<const char> bytes) = 0;
    // Reads the whole plain file `name` into `into`; one with more bytes
    // than `into` holds is TooLarge. It never waits: a pipe, a device or a
    // socket is NotAFile and a folder IsADirectory, each without a byte read.
    virtual ReadResult read_file(std::string_view name, std::span<char> into) = 0;
    // Reads standard input to its end into `into`, with read_file's limit
    // and reasons: a pipe or a terminal is read (standard input is one of
    // them as often as a file), a folder is IsADirectory.
    virtual ReadResult read_standard_input(std::span<char> into) = 0;
    // Where the shell leaves wildcards to the program (Windows), the names of
    // the plain files that `pattern` (base/wildcard.h) matches, each with the
    // pattern's folder part, in the order of their bytes, into `names`, and
    // true; false where a shell has expanded them already (POSIX), so that
    // the pattern is a name as it stands. For the command line only.
    virtual bool expand_wildcards(std::string_view pattern, std::vector<std::string>& names) {
        static_cast<void>(pattern);
        static_cast<void>(names);
        return false;
    }
};

}  // namespace tarbik
