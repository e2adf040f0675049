// A scratch file that a test writes an output into and reads back.
#pragma once

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <process.h>

#include <filesystem>
#endif

namespace tarbik::testing {

// A new empty file, open for writing and reading, removed when closed. The
// Windows runtime's tmpfile draws its names without regard to other
// programs, so two tests running side by side can be handed the same file;
// there the name carries the process's number instead.
inline std::FILE* scratch_file() {
#if defined(_WIN32)
    static int made = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tarbik-test-" + std::to_string(_getpid()) + "-" + std::to_string(++made));
    return _wfopen(path.c_str(), L"w+bD");  // D: removed when closed
#else
    return std::tmpfile();
#endif
}

// The file's whole text, from its start; the file is closed.
inline std::string read_and_close(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text += static_cast<char>(ch);
    std::fclose(file);
    return text;
}

}  // namespace tarbik::testing
