#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tarbik {

namespace {

constexpr std::size_t kMaxPath = 260;

// Whether Windows keeps a path as it is written. A colon names a stream of
// a file on NTFS ("ab:c" writes into "ab"), except after a drive letter at
// the start; a name that ends in dots or blanks loses them. "." and ".."
// stand for folders, and are kept.
bool name_kept(std::wstring_view path) {
    const bool drive = path.size() >= 2 && path[1] == L':' &&
                       ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    std::size_t start = drive ? 2 : 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of(L"\\/", start), path.size());
        const std::wstring_view name = path.substr(start, end - start);
        if (name.find(L':') != std::wstring_view::npos) return false;
        if (!name.empty() && name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ')) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SaveResult save_error_of_windows(std::uint32_t error) {
    const int code = static_cast<int>(error);
    switch (error) {
        case ERROR_SUCCESS: return {};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return {FileError::NotFound, code};
        case ERROR_DIRECTORY: return {FileError::NotADirectory, code};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD: return {FileError::AccessDenied, code};
        case ERROR_WRITE_PROTECT: return {FileError::ReadOnly, code};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return {FileError::NoSpace, code};
        case ERROR_FILE_TOO_LARGE: return {FileError::TooLarge, code};
        case ERROR_CANT_RESOLVE_FILENAME: return {FileError::LinkLoop, code};
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_NO_UNICODE_TRANSLATION: return {FileError::BadName, code};
        case ERROR_CRC:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE: return {FileError::IoError, code};
        default: return {FileError::Other, code};
    }
}

namespace {

using WidePath = std::array<wchar_t, kMaxPath>;

// The name in UTF-16, as Windows keeps it; the error when it has no such name.
DWORD wide_name(std::string_view name, WidePath& path) {
    if (name.empty()) return ERROR_PATH_NOT_FOUND;
    if (name.size() >= kMaxPath) return ERROR_FILENAME_EXCED_RANGE;
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                                             path.data(), static_cast<int>(path.size() - 1));
    if (length <= 0) return ERROR_NO_UNICODE_TRANSLATION;
    const std::wstring_view wide(path.data(), static_cast<std::size_t>(length));
    if (wide.find(L'\0') != std::wstring_view::npos || !name_kept(wide)) return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

ReadResult read_error_of_windows(DWORD error) {
    const SaveResult reason = save_error_of_windows(error);
    return {reason.error, reason.system_code};
}

}  // namespace

ReadResult WindowsFileSystem::read_file(std::string_view name, std::span<char> into) {
    WidePath path{};
    if (const DWORD error = wide_name(name, path); error != ERROR_SUCCESS) return read_error_of_windows(error);
    const DWORD attributes = ::GetFileAttributesW(path.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileError::IsADirectory, static_cast<int>(ERROR_ACCESS_DENIED)};
    }
    HANDLE file = ::CreateFileW(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return read_error_of_windows(::GetLastError());
    ReadResult result;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        result = {FileError::NotAFile};
    } else {
        // The bytes into `into`, then one more read to tell whether any are left.
        char more = 0;
        for (;;) {
            const bool full = result.size == into.size();
            DWORD got = 0;
            char* at = full ? &more : into.data() + result.size;
            const auto wanted = static_cast<DWORD>(full ? 1 : std::min<std::size_t>(into.size() - result.size, 1U << 20));
            if (!::ReadFile(file, at, wanted, &got, nullptr)) {
                result = read_error_of_windows(::GetLastError());
                break;
            }
            if (got == 0) break;
            if (full) {
                result = {FileError::TooLarge};
                break;
            }
            result.size += got;
        }
    }
    ::CloseHandle(file);
    return result;
}

SaveResult WindowsFileSystem::save_file(std::string_view name, std::span<const char> bytes) {
    WidePath path{};
    if (const DWORD error = wide_name(name, path); error != ERROR_SUCCESS) return save_error_of_windows(error);

    const DWORD attributes = ::GetFileAttributesW(path.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileError::IsADirectory, static_cast<int>(ERROR_ACCESS_DENIED)};
    }
    bool created = true;
    HANDLE file = create_file(path.data(), CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
        created = false;
        file = create_file(path.data(), TRUNCATE_EXISTING);
    }
    if (file == INVALID_HANDLE_VALUE) return save_error_of_windows(::GetLastError());

    DWORD error = ERROR_SUCCESS;
    // A device name (CON, NUL, COM1, ...) opens the device, not a file.
    const bool device = ::GetFileType(file) != FILE_TYPE_DISK;
    if (device) error = ERROR_INVALID_NAME;
    for (std::size_t done = 0; error == ERROR_SUCCESS && done < bytes.size();) {
        std::uint32_t written = 0;
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!write_file(file, bytes.data() + done, chunk, &written)) {
            error = ::GetLastError();
        } else if (written == 0) {
            error = ERROR_WRITE_FAULT;
        } else {
            done += written;
        }
    }
    if (error == ERROR_SUCCESS && !flush_file(file)) error = ::GetLastError();
    if (!close_file(file) && error == ERROR_SUCCESS) error = ::GetLastError();

    SaveResult result = save_error_of_windows(error);
    if (!result.ok()) {
        if (created && !device) {
            delete_file(path.data());
        } else if (!device) {
            result.old_text_lost = true;
        }
    }
    return result;
}

void* WindowsFileSystem::create_file(const wchar_t* path, std::uint32_t disposition) {
    return ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WindowsFileSystem::write_file(void* file, const char* data, std::uint32_t size, std::uint32_t* written) {
    DWORD done = 0;
    const bool ok = ::WriteFile(file, data, size, &done, nullptr) != 0;
    *written = done;
    return ok;
}

bool WindowsFileSystem::flush_file(void* file) { return ::FlushFileBuffers(file) != 0; }

bool WindowsFileSystem::close_file(void* file) { return ::CloseHandle(file) != 0; }

bool WindowsFileSystem::delete_file(const wchar_t* path) { return ::DeleteFileW(path) != 0; }

}  // namespace tarbik
