// Why a file could not be saved or read, in words for the user: the export
// screen and the sheet check say it alike.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/file_system.h"

namespace tarbik {

// The words for a save that failed, and for a read; empty for Other.
std::string_view save_reason(FileError error);
std::string_view read_reason(FileError error);

// The reason in words or, when there are none, the system's error number
// ("chyba cislo N"); `out` takes write_text and write_number, as the
// console, a text file and the command line's output do.
template <typename Out>
void write_reason(Out& out, std::string_view reason, int system_code) {
    if (reason.empty()) {
        out.write_text("chyba cislo ");
        out.write_number(static_cast<std::int32_t>(system_code));
    } else {
        out.write_text(reason);
    }
}

}  // namespace tarbik
