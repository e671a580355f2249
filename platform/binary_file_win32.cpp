/*
 * Reads and writes files through Win32 handles, which are stored as integers and cast back for
 * each call. Each transfer is cut to a size that a DWORD can count: write loops until everything
 * is sent, while read returns after one call.
 */
#include "binary_file.h"

#include <windows.h>

#include <algorithm>

const std::string_view line_end = "\r\n";

namespace
{

// Shared as the C library shares the files it opens, so another program may
// read or write them meanwhile.
constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE handle_of(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// CreateFileA fails with INVALID_HANDLE_VALUE, which becomes -1 here, the value is_open tests for.
std::intptr_t from_handle(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

// One call moves at most this many bytes.
constexpr std::size_t largest_transfer = 1u << 30;

}  // namespace

binary_file binary_file::open_for_reading(const char* path)
{
    return binary_file(from_handle(CreateFileA(
        path, GENERIC_READ, shared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

binary_file binary_file::create_for_writing(const char* path)
{
    return binary_file(from_handle(CreateFileA(
        path, GENERIC_WRITE, shared, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

binary_file::~binary_file()
{
    if (is_open())
        CloseHandle(handle_of(handle));
}

std::size_t binary_file::read(char* into, std::size_t size)
{
    DWORD got = 0;
    // The cap comes before the cast, which would drop the high bits of a size of 4 GiB or more.
    const DWORD wanted = static_cast<DWORD>(std::min(size, largest_transfer));
    if (!ReadFile(handle_of(handle), into, wanted, &got, nullptr))
        return 0;
    return got;
}

bool binary_file::write(const char* from, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, largest_transfer));
        // A call that moves nothing would leave size unchanged and the loop without an end.
        if (!WriteFile(handle_of(handle), from, wanted, &written, nullptr) || written == 0)
            return false;
        from += written;
        size -= written;
    }
    return true;
}
