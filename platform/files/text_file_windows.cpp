// Opening a text file on Windows: a regular file only, read as the bytes it holds.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include "platform/files/text_file.h"

namespace {

int OpenErrorOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
            return pathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return accessDenied;
        default:
            return diskReadError;
    }
}

}  // namespace

// A folder, a pipe or a device (CON, NUL) is a read error, as on POSIX systems; none of them
// makes the open wait. The file is read in binary mode: text mode would end it at a Ctrl-Z.
void OpenTextFile(TextFile& file, const char* name, int& ioResult) {
    file.handle = nullptr;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ioResult = diskReadError;
        return;
    }
    HANDLE handle =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ioResult = OpenErrorOf(GetLastError());
        return;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        ioResult = diskReadError;
        return;
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        ioResult = diskReadError;
        return;
    }
    file.handle = _fdopen(descriptor, "rb");
    if (file.handle == nullptr) {
        _close(descriptor);
        ioResult = diskReadError;
        return;
    }
    ioResult = 0;
}
