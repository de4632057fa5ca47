// The installed help.txt on Windows is looked for beside the running program.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/installed_help.h"

namespace {

TEST(InstalledHelp, IsTheHelpFileInTheFolderOfTheProgram) {
    const std::filesystem::path help = InstalledHelpPath();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.filename(), "help.txt");
    EXPECT_TRUE(help.is_absolute()) << help;
    EXPECT_TRUE(std::filesystem::exists(help.parent_path() / "krivka_tests.exe")) << help;
}

}  // namespace
