// Where the installed copy of help.txt lies, found from the running program's own path.
#pragma once

#include <string>

// The help.txt installed with the program; empty when the program's own path is unknown.
std::string InstalledHelpPath();
