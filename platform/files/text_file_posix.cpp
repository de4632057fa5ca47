// Opening a text file on POSIX systems: a regular file only, and never waiting in the open.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/text_file.h"

// A FIFO would block the open until a writer comes, and a device can read forever: the open
// does not wait, and what it opened must be a regular file before anything is read.
void OpenTextFile(TextFile& file, const char* name, int& ioResult) {
    file.handle = nullptr;
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ioResult = OpenErrorNumber(errno);
        return;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        ioResult = diskReadError;
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.handle = fdopen(fd, "r");
    if (file.handle == nullptr) {
        ioResult = OpenErrorNumber(errno);
        close(fd);
        return;
    }
    ioResult = 0;
}
