// Whether a test can take the right to read a file away on this system.
#pragma once

// False for root on POSIX systems, who reads everything, and on Windows, where the permissions
// a test can set make a file read-only, not unreadable.
bool FilesCanBeMadeUnreadable();
