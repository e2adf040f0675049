#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/wildcard.h"

namespace tarbik {

namespace {

constexpr std::size_t kMaxPath = 260;

bool is_drive_letter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// Whether Windows keeps a path as it is written. A colon names a stream of
// a file on NTFS ("ab:c" writes into "ab"), except after a drive letter at
// the start; a name that ends in dots or blanks loses them. "." and ".."
// stand for folders, and are kept.
bool name_kept(std::wstring_view path) {
    const bool drive = path.size() >= 2 && path[1] == L':' && is_drive_letter(path[0]);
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

// Whether the path starts with a drive letter of a drive that is not there.
bool drive_missing(std::wstring_view path) {
    if (path.size() < 2 || path[1] != L':' || !is_drive_letter(path[0])) return false;
    const std::array<wchar_t, 4> root{path[0], L':', L'\\', L'\0'};
    return ::GetDriveTypeW(root.data()) == DRIVE_NO_ROOT_DIR;
}

// Whether the path's last name is one Windows keeps for a device: CON, PRN,
// AUX, NUL, COM1 to COM9, LPT1 to LPT9 (the digits 1 to 3 also as
// superscripts), CONIN$ and CONOUT$, in any case, with or without an
// extension and blanks before it ("lpt1.txt" and "nul .txt" are devices).
bool is_device_name(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring_view name = path.substr(slash == std::wstring_view::npos ? 0 : slash + 1);
    if (slash == std::wstring_view::npos && name.size() >= 2 && name[1] == L':' && is_drive_letter(name[0])) {
        name.remove_prefix(2);
    }
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    std::array<wchar_t, 8> upper{};
    if (name.size() > upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        upper[i] = name[i] >= L'a' && name[i] <= L'z' ? static_cast<wchar_t>(name[i] - L'a' + L'A') : name[i];
    }
    const std::wstring_view base(upper.data(), name.size());
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$") {
        return true;
    }
    if (base.size() != 4 || (base.substr(0, 3) != L"COM" && base.substr(0, 3) != L"LPT")) return false;
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

}  // namespace

SaveResult save_error_of_windows(std::uint32_t error) {
    const int code = static_cast<int>(error);
    switch (error) {
        case ERROR_SUCCESS: return {};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH: return {FileError::NotFound, code};
        case ERROR_INVALID_DRIVE: return {FileError::NoSuchDrive, code};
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

// The name in UTF-16, as Windows keeps it; what is wrong with the name when
// no file can stand under it.
SaveResult wide_name(std::string_view name, WidePath& path) {
    if (name.empty()) return save_error_of_windows(ERROR_PATH_NOT_FOUND);
    if (name.size() >= kMaxPath) return save_error_of_windows(ERROR_FILENAME_EXCED_RANGE);
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                                             path.data(), static_cast<int>(path.size() - 1));
    if (length <= 0) return save_error_of_windows(ERROR_NO_UNICODE_TRANSLATION);
    const std::wstring_view wide(path.data(), static_cast<std::size_t>(length));
    if (wide.find(L'\0') != std::wstring_view::npos || !name_kept(wide)) return save_error_of_windows(ERROR_INVALID_NAME);
    if (drive_missing(wide)) return save_error_of_windows(ERROR_INVALID_DRIVE);
    if (is_device_name(wide)) return {FileError::DeviceName, static_cast<int>(ERROR_INVALID_NAME)};
    return {};
}

// A UTF-16 text in UTF-8.
std::string utf8_of(std::wstring_view wide) {
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0U, '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    }
    return out;
}

// A UTF-8 name with its letters in capitals, as Windows compares names.
std::string in_capitals(std::string_view name) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 0U, L'\0');
    if (size <= 0) return std::string(name);
    ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
    // In kernel32, as the rest of the program's calls: no user32.dll for it.
    ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, wide.data(), size);
    return utf8_of(wide);
}

ReadResult read_error_of_windows(DWORD error) {
    const SaveResult reason = save_error_of_windows(error);
    return {reason.error, reason.system_code};
}

// The bytes of an open handle into `into`, then one more read to tell
// whether any are left (TooLarge). A pipe whose writer has gone has ended.
ReadResult read_handle(HANDLE handle, std::span<char> into) {
    ReadResult result;
    char more = 0;
    for (;;) {
        const bool full = result.size == into.size();
        DWORD got = 0;
        char* at = full ? &more : into.data() + result.size;
        const auto wanted = static_cast<DWORD>(full ? 1 : std::min<std::size_t>(into.size() - result.size, 1U << 20));
        if (!::ReadFile(handle, at, wanted, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) break;
            return read_error_of_windows(error);
        }
        if (got == 0) break;
        if (full) return {FileError::TooLarge};
        result.size += got;
    }
    return result;
}

}  // namespace

bool WindowsFileSystem::expand_wildcards(std::string_view pattern, std::vector<std::string>& names) {
    names.clear();
    const std::size_t part = last_part_start(pattern);
    const std::string_view folder = pattern.substr(0, part);
    if (has_wildcards(folder) || pattern.size() >= kMaxPath) return true;
    WidePath wide{};
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pattern.data(),
                                             static_cast<int>(pattern.size()), wide.data(),
                                             static_cast<int>(wide.size() - 1));
    if (length <= 0) return true;
    const std::string last = in_capitals(pattern.substr(part));
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(wide.data(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        const std::string name = utf8_of(found.cFileName);
        if (wildcard_match(last, in_capitals(name))) names.push_back(std::string(folder) + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return true;
}

ReadResult WindowsFileSystem::read_file(std::string_view name, std::span<char> into) {
    WidePath path{};
    if (const SaveResult bad = wide_name(name, path); !bad.ok()) return {bad.error, bad.system_code};
    const DWORD attributes = ::GetFileAttributesW(path.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileError::IsADirectory, static_cast<int>(ERROR_ACCESS_DENIED)};
    }
    HANDLE file = ::CreateFileW(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return read_error_of_windows(::GetLastError());
    const ReadResult result = ::GetFileType(file) != FILE_TYPE_DISK ? ReadResult{FileError::NotAFile} : read_handle(file, into);
    ::CloseHandle(file);
    return result;
}

// Standard input as it is: a file, a pipe (whose writer closing it ends
// it) or the console.
ReadResult WindowsFileSystem::read_standard_input(std::span<char> into) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return {};
    return read_handle(input, into);
}

SaveResult WindowsFileSystem::save_file(std::string_view name, std::span<const char> bytes) {
    WidePath path{};
    if (const SaveResult bad = wide_name(name, path); !bad.ok()) return bad;

    const DWORD attributes = ::GetFileAttributesW(path.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileError::IsADirectory, static_cast<int>(ERROR_ACCESS_DENIED)};
    }
    bool created = true;
    HANDLE file = create_file(path.data(), CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
        created = false;
        file = create_file(path.data(), OPEN_EXISTING);
    }
    if (file == INVALID_HANDLE_VALUE) return save_error_of_windows(::GetLastError());

    // Any other name that opened a device (a pipe, \\.\ paths) is no file either.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        close_file(file);
        return {FileError::NotAFile, static_cast<int>(ERROR_INVALID_NAME)};
    }
    // An existing file keeps its old text until the room for the new one is
    // reserved.
    LARGE_INTEGER old_size{};
    DWORD error = ERROR_SUCCESS;
    if (!created) {
        if (::GetFileSizeEx(file, &old_size) == 0) {
            error = ::GetLastError();
        } else {
            error = reserve_room(file, static_cast<std::uint64_t>(old_size.QuadPart), bytes.size());
        }
        if (error != ERROR_SUCCESS) {
            close_file(file);
            return save_error_of_windows(error);
        }
    }
    error = write_all(file, 0, bytes);
    if (error == ERROR_SUCCESS && !created && !cut_file(file, bytes.size())) error = ::GetLastError();
    if (error == ERROR_SUCCESS && !flush_file(file)) error = ::GetLastError();
    if (error != ERROR_SUCCESS && !created) {
        // Rather empty than half a sheet that could pass for a whole one.
        cut_file(file, 0);
    }
    if (!close_file(file) && error == ERROR_SUCCESS) error = ::GetLastError();

    SaveResult result = save_error_of_windows(error);
    if (!result.ok()) {
        if (created) {
            delete_file(path.data());
        } else {
            result.old_text_lost = old_size.QuadPart > 0;
        }
    }
    return result;
}

// Writes `bytes` into the file from `offset`; gives the error, or
// ERROR_SUCCESS.
std::uint32_t WindowsFileSystem::write_all(void* file, std::uint64_t offset, std::span<const char> bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) == 0) return ::GetLastError();
    for (std::size_t done = 0; done < bytes.size();) {
        std::uint32_t written = 0;
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1U << 20));
        if (!write_file(file, bytes.data() + done, chunk, &written)) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        done += written;
    }
    return ERROR_SUCCESS;
}

// Makes sure that `size` bytes can be written over the file from its start
// without touching its text: the file's allocation is made as large (never
// smaller than the file, which would cut it); where the file system cannot
// set it, the part by which the file grows is written as zeros and flushed.
// On failure the file is cut back to its old size.
std::uint32_t WindowsFileSystem::reserve_room(void* file, std::uint64_t old_size, std::uint64_t size) {
    if (size == 0) return ERROR_SUCCESS;
    DWORD error = reserve_file(file, std::max(old_size, size)) ? ERROR_SUCCESS : ::GetLastError();
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_CALL_NOT_IMPLEMENTED) {
        error = ERROR_SUCCESS;
        static constexpr std::array<char, 4096> kZeros{};
        for (std::uint64_t at = old_size; error == ERROR_SUCCESS && at < size;) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kZeros.size()));
            error = write_all(file, at, {kZeros.data(), chunk});
            at += chunk;
        }
        if (error == ERROR_SUCCESS && size > old_size && !flush_file(file)) error = ::GetLastError();
    }
    if (error != ERROR_SUCCESS) cut_file(file, old_size);
    return error;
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

bool WindowsFileSystem::reserve_file(void* file, std::uint64_t size) {
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(file, FileAllocationInfo, &info, sizeof info) != 0;
}

bool WindowsFileSystem::cut_file(void* file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &info, sizeof info) != 0;
}

bool WindowsFileSystem::flush_file(void* file) { return ::FlushFileBuffers(file) != 0; }

bool WindowsFileSystem::close_file(void* file) { return ::CloseHandle(file) != 0; }

bool WindowsFileSystem::delete_file(const wchar_t* path) { return ::DeleteFileW(path) != 0; }

}  // namespace tarbik
