/*
 * Names are checked before the browser is involved: save_file() passes the name through
 * download_name_ok(), which calls device_name() last, and a name that fails gives BadName with no
 * download started. The page's answer of 0 or 1 then becomes success or IoError. Reading does no
 * work, and no state is kept between calls.
 */
#include "platform/web/web_file_system.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "base/letter_case.h"

namespace tarbik {

namespace {

// Hands the bytes to the browser as a download; 0 once it has taken them.
EM_JS(int, tarbik_web_download, (const char* name, int name_size, const char* data, int size), {
    const text = HEAPU8.slice(data, data + size);
    return Module.tarbikHost.download(UTF8ToString(name, name_size), text) ? 0 : 1;
});

constexpr std::string_view kForbidden = "\\/:*?\"<>|";
constexpr std::array<std::string_view, 7> kDevices = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

bool device_name(std::string_view name) {
    // Only the part before the first dot counts, so "nul.tar.gz" is tested as "nul"; without a
    // dot, find() gives npos and substr() takes the whole name.
    const std::string_view base = name.substr(0, name.find('.'));
    for (const std::string_view device : kDevices) {
        if (same_in_any_case(base, device)) return true;
    }
    for (const std::string_view device : kNumberedDevices) {
        // The size test must come first, since it makes base[3] valid. COM1 to COM9 match; COM0
        // and COM10 do not.
        if (base.size() == 4 && same_in_any_case(base.substr(0, 3), device) && base[3] >= '1' && base[3] <= '9') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool download_name_ok(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == ' ' || name.front() == '~') return false;
    if (name.find("  ") != std::string_view::npos) return false;
    for (const char ch : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the control
        // character test below.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || kForbidden.find(ch) != std::string_view::npos) return false;
    }
    return !device_name(name);
}

SaveResult WebFileSystem::save_file(std::string_view name, std::span<const char> bytes) {
    if (!download_name_ok(name)) return {FileError::BadName};
    // The length goes with the pointer because a string_view need not end in a zero byte.
    const int failed = tarbik_web_download(name.data(), static_cast<int>(name.size()), bytes.data(),
                                           static_cast<int>(bytes.size()));
    if (failed != 0) return {FileError::IoError};
    return {};
}

ReadResult WebFileSystem::read_file(std::string_view, std::span<char>) { return {FileError::NotFound}; }
ReadResult WebFileSystem::read_standard_input(std::span<char>) { return {FileError::NotFound}; }

}  // namespace tarbik
