// Taking the right to read a file away, on POSIX systems.
#include "tests/support/file_access.h"

#include <unistd.h>

bool FilesCanBeMadeUnreadable() {
    return geteuid() != 0;
}
