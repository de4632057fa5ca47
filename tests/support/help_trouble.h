// The ways help.txt can fail to be read, with the exit code each one ends the program with.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_access.h"

enum class HelpTrouble { Missing, Directory, Unreadable };

struct HelpErrorCase {
    const char* name;
    HelpTrouble trouble;
    int exitCode;
};

inline void PrintTo(const HelpErrorCase& c, std::ostream* out) {
    *out << c.name;
}

inline auto HelpErrorCases() {
    return testing::Values(HelpErrorCase{"missing", HelpTrouble::Missing, 2},
                           HelpErrorCase{"a_directory", HelpTrouble::Directory, 100},
                           HelpErrorCase{"unreadable_not_as_root", HelpTrouble::Unreadable, 5});
}

inline std::string HelpErrorCaseName(const testing::TestParamInfo<HelpErrorCase>& info) {
    return info.param.name;
}

// Puts the trouble on the help.txt at path. False where it cannot be had: access is never
// denied to root, nor taken away on Windows.
inline bool CauseHelpTrouble(const std::filesystem::path& path, HelpTrouble trouble) {
    switch (trouble) {
        case HelpTrouble::Missing:
            std::filesystem::remove(path);
            return true;
        case HelpTrouble::Directory:
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
            return true;
        case HelpTrouble::Unreadable:
            if (!FilesCanBeMadeUnreadable()) return false;
            std::filesystem::permissions(path, std::filesystem::perms::none);
            return true;
    }
    return false;
}
