// The installed help.txt on POSIX systems: <folder of the program>/../share/krivka/help.txt.
#include "platform/files/installed_help.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace {

// The running program's own path with every link resolved; empty when the system does not say.
std::string ProgramPath() {
#if defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) return "";
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return "";
    path = real;
    std::free(real);
    return path;
#elif defined(__linux__)
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return "";
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
#else
    return "";
#endif
}

// The folder that holds path; "/" stays "/".
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The program's path is resolved, so every folder on it is a real folder and ".." can be taken
// off by name: the message of a missing file then names /usr/share/krivka, not /usr/bin/..
std::string InstalledHelpPath() {
    const std::string program = ProgramPath();
    if (program.empty() || program[0] != '/') return "";
    const std::string prefix = ParentFolder(ParentFolder(program));
    return (prefix == "/" ? "" : prefix) + "/share/krivka/help.txt";
}
