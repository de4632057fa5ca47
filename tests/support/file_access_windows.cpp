// Taking the right to read a file away, on Windows.
#include "tests/support/file_access.h"

bool FilesCanBeMadeUnreadable() {
    return false;
}
