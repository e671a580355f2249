// files-win32.cpp -- the files, line end, error text and standard streams
// of system.h on Windows: files through handles.

#include "system.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace evaluate::detail
{

const std::string_view line_end = "\r\n";

namespace
{

// The sharing the C runtime opens files with, so that another process may
// read or write them meanwhile.
constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE handle_of(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t from_handle(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

// The most bytes one ReadFile or WriteFile call moves.
constexpr std::size_t largest_transfer = 1u << 30;

}  // namespace

binary_file binary_file::open_for_reading(const char* path)
{
    const std::intptr_t file = from_handle(CreateFileA(
        path, GENERIC_READ, shared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return binary_file(file, file == no_file ? static_cast<int>(GetLastError()) : 0);
}

binary_file binary_file::create_for_writing(const char* path)
{
    const std::intptr_t file = from_handle(CreateFileA(
        path, GENERIC_WRITE, shared, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return binary_file(file, file == no_file ? static_cast<int>(GetLastError()) : 0);
}

bool binary_file::close()
{
    if (!is_open())
        return true;
    const HANDLE file = handle_of(handle);
    handle = no_file;
    return CloseHandle(file) != 0;
}

std::string last_error_text()
{
    return error_text(static_cast<int>(GetLastError()));
}

std::string error_text(int code)
{
    const DWORD error = static_cast<DWORD>(code);
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr,
                                        error,
                                        0,
                                        text,
                                        sizeof text,
                                        nullptr);
    std::string message(text, length);
    // Drops the period and line end that close the system's message.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

// Opens nothing: Windows keeps the standard handles apart from files'
// handles, so a file opened here never takes a standard stream's place.
bool open_standard_streams()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != nullptr && output != INVALID_HANDLE_VALUE;
}

std::size_t binary_file::read(char* into, std::size_t size)
{
    if (!is_open())
        return 0;
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(size, largest_transfer));
    if (ReadFile(handle_of(handle), into, wanted, &got, nullptr))
        return got;
    // A pipe whose writer has closed it has ended, not failed.
    if (GetLastError() != ERROR_BROKEN_PIPE)
        error_code = static_cast<int>(GetLastError());
    return 0;
}

bool binary_file::write(const char* from, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, largest_transfer));
        if (!WriteFile(handle_of(handle), from, wanted, &written, nullptr) || written == 0)
            return false;
        from += written;
        size -= written;
    }
    return true;
}

}  // namespace evaluate::detail
