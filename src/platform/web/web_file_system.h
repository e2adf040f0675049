// The export's file on a web page: the whole text is handed to the browser
// as a download under the file's name.
#pragma once

#include <string_view>

#include "base/file_system.h"

namespace tarbik {

// Whether a browser saves a download under exactly this name: no empty
// name, no character that a file name cannot hold on some system (a browser
// replaces those), no leading dot or blank (hidden or trimmed), no leading
// "~" (Chromium makes it "_"), no two blanks in a row (Firefox makes them
// one) and no device name of DOS and Windows (CON, NUL, COM1, CLOCK$, ...).
bool download_name_ok(std::string_view name);

class WebFileSystem final : public FileSystem {
public:
    SaveResult save_file(std::string_view name, std::span<const char> bytes) override;
    // A page reads no files: every name is NotFound.
    ReadResult read_file(std::string_view name, std::span<char> into) override;
    ReadResult read_standard_input(std::span<char> into) override;
};

}  // namespace tarbik
