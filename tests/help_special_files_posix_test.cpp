// A help.txt that is no regular file: a FIFO, a device or a link to one ends the program with
// the read error, without waiting for a writer or reading without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "tests/support/program_fixture.h"

namespace {

enum class Special { Fifo, LinkToZero, LinkToNull, LinkToTerminal };

struct SpecialCase {
    const char* name;
    Special kind;
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

// Puts the special file at path; false where the system has no such device.
bool MakeSpecial(const std::string& path, Special kind) {
    std::filesystem::remove(path);
    switch (kind) {
        case Special::Fifo:
            return mkfifo(path.c_str(), 0600) == 0;
        case Special::LinkToZero:
            std::filesystem::create_symlink("/dev/zero", path);
            return std::filesystem::exists("/dev/zero");
        case Special::LinkToNull:
            std::filesystem::create_symlink("/dev/null", path);
            return std::filesystem::exists("/dev/null");
        case Special::LinkToTerminal:
            std::filesystem::create_symlink("/dev/tty", path);
            return std::filesystem::exists("/dev/tty");
    }
    return false;
}

class HelpSpecialFile : public ProgramFixture, public testing::WithParamInterface<SpecialCase> {};

TEST_P(HelpSpecialFile, IsTheReadError) {
    ASSERT_TRUE(MakeSpecial(WorkPath("help.txt"), GetParam().kind));
    Type("sin(x)\r");
    EXPECT_EQ(Run(), 100);
    const VtScreen screen = FinalScreen();
    EXPECT_EQ(screen.Row(10), "Runtime error 100: help.txt: soubor nelze cist") << screen.Dump();
    EXPECT_EQ(Count(formulaPrompt), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, HelpSpecialFile,
                         testing::Values(SpecialCase{"a_fifo", Special::Fifo},
                                         SpecialCase{"a_link_to_dev_zero", Special::LinkToZero},
                                         SpecialCase{"a_link_to_dev_null", Special::LinkToNull},
                                         SpecialCase{"a_link_to_dev_tty", Special::LinkToTerminal}),
                         [](const testing::TestParamInfo<SpecialCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
