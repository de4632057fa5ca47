// The help.txt installed with the program on Windows: in the folder of krivka.exe.
#include "platform/files/installed_help.h"

#include <windows.h>

#include <vector>

namespace {

// The path in the code page the C library opens files with; empty where a character of it has
// no place there.
std::string NarrowPath(const std::wstring& path) {
    BOOL lossy = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0,
                                     nullptr, &lossy);
    if (length <= 0 || lossy) return "";
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, narrow.data(), length,
                        nullptr, &lossy);
    narrow.resize(static_cast<size_t>(length - 1));
    return lossy ? "" : narrow;
}

}  // namespace

std::string InstalledHelpPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return "";
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) return "";
        buffer.resize(buffer.size() * 2);
    }
    std::wstring program(buffer.begin(), buffer.end());
    size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return "";
    const std::wstring folder = program.substr(0, slash + 1);
    std::string path = NarrowPath(folder + L"help.txt");
    if (!path.empty()) return path;
    // A folder whose name the code page cannot spell is still reachable by its short name.
    DWORD shortLength = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (shortLength == 0) return "";
    std::wstring shortFolder(shortLength, L'\0');
    shortLength = GetShortPathNameW(folder.c_str(), shortFolder.data(), shortLength);
    if (shortLength == 0 || shortLength >= shortFolder.size()) return "";
    shortFolder.resize(shortLength);
    if (shortFolder.back() != L'\\') shortFolder += L'\\';
    return NarrowPath(shortFolder + L"help.txt");
}
