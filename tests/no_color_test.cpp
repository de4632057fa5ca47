// NO_COLOR: set and not empty, the texts and the text pictures are written without colours and
// are otherwise the same; the pixel pictures keep their pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_fixture.h"

namespace {

// Where a select-graphic-rendition sequence (ESC [ parameters m) starts at at: its length, else 0.
size_t RenditionLength(const std::string& output, size_t at) {
    if (output.compare(at, 2, "\x1b[") != 0) return 0;
    size_t end = at + 2;
    while (end < output.size() &&
           ((output[end] >= '0' && output[end] <= '9') || output[end] == ';'))
        ++end;
    return end < output.size() && output[end] == 'm' ? end + 1 - at : 0;
}

std::vector<std::string> Renditions(const std::string& output) {
    std::vector<std::string> found;
    for (size_t at = output.find('\x1b'); at != std::string::npos;
         at = output.find('\x1b', at + 1)) {
        const size_t length = RenditionLength(output, at);
        if (length > 0) found.push_back(output.substr(at, length));
    }
    return found;
}

std::string WithoutRenditions(const std::string& output) {
    std::string rest;
    for (size_t at = 0; at < output.size();) {
        const size_t length = RenditionLength(output, at);
        if (length > 0) {
            at += length;
        } else {
            rest += output[at++];
        }
    }
    return rest;
}

struct NoColorCase {
    const char* name;
    const char* display;
    const char* pictureMark;  // what the picture holds
};

void PrintTo(const NoColorCase& c, std::ostream* out) {
    *out << c.name;
}

class NoColor : public ProgramFixture, public testing::WithParamInterface<NoColorCase> {
  protected:
    // A session of two graphs and a zoom entry, with NO_COLOR as given (nullptr: not set).
    std::string Session(const char* noColor) {
        terminal.environment["KRIVKA_DISPLAY"] = GetParam().display;
        terminal.environment.erase("NO_COLOR");
        if (noColor != nullptr) terminal.environment["NO_COLOR"] = noColor;
        terminal.output.clear();
        terminal.clock = 0;
        for (const char* keys : {"sin(x)\r", "q", "z\r", "32\r", "x^2-3*x\r", "q", "\r"})
            Type(keys);
        EXPECT_EQ(Run(), 0);
        return output;
    }
};

TEST_P(NoColor, LeavesOutTheColoursAndNothingElse) {
    const std::string colored = Session(nullptr);
    const std::string plain = Session("1");
    ASSERT_NE(plain.find(GetParam().pictureMark), std::string::npos) << "no picture";
    EXPECT_NE(colored.find("\x1b[0;40;97m"), std::string::npos) << "the prompt is white";
    // A reset of every attribute (leaving the graph's screen, the restore) sets no colour.
    for (const std::string& rendition : Renditions(plain))
        EXPECT_EQ(rendition, "\x1b[0m") << testing::PrintToString(rendition);
    EXPECT_EQ(WithoutRenditions(plain), WithoutRenditions(colored));
}

// Any value asks for no colour, "0" too; only an empty one is as if it were not set.
TEST_P(NoColor, AnyValueButTheEmptyOne) {
    const std::string unset = Session(nullptr);
    EXPECT_EQ(Session(""), unset);
    EXPECT_NE(Session("0"), unset);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, NoColor,
                         testing::Values(NoColorCase{"braille", "braille", "\xe2\xa0"},
                                         NoColorCase{"ascii", "ascii", "15.0"},
                                         NoColorCase{"sixel", "sixel", "\x1bP0;0;0q"},
                                         NoColorCase{"kitty", "kitty", "\x1b_G"}),
                         [](const testing::TestParamInfo<NoColorCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
