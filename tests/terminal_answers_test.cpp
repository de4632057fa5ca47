// The display choice on every set of terminal answers in tests/terminal_answers/: those the real
// terminals' tests recorded (tests/terminals/) and those written from what other terminals
// document. Each file says the display it must give; the scripted terminal answers each query
// krivka sends, in the order sent, as the terminal of the file did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen/display_choice.h"
#include "platform/screen/display_setting.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/terminal_queries.h"

namespace {

struct AnswerSet {
    std::string file;
    std::string display;                        // as the file names it
    TerminalSize size{80, 24, 0, 0};            // the size the terminal gave, where recorded
    std::map<std::string, std::string> answer;  // by query name; no entry where none came
    std::string problem;                        // what makes the file unreadable
};

AnswerSet ReadSet(const std::filesystem::path& path) {
    AnswerSet set;
    set.file = path.filename().string();
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "display") {
            words >> set.display;
        } else if (key == "window") {
            words >> set.size.columns >> set.size.rows >> set.size.xPixels >> set.size.yPixels;
        } else if (key == "answer") {
            std::string query, text, bytes;
            words >> query >> text;
            const bool known = std::any_of(std::begin(terminalQueries), std::end(terminalQueries),
                                           [&](const TerminalQuery& q) { return query == q.name; });
            if (!known) set.problem += "an answer to no query: " + query + "; ";
            if (text == "-") continue;
            if (!UnescapedText(text, bytes)) set.problem += "cannot read: " + text + "; ";
            set.answer[query] = bytes;
        } else if (key != "terminal" && key != "source") {
            set.problem += "an unknown line: " + line + "; ";
        }
    }
    if (set.display.empty()) set.problem += "no display line; ";
    if (set.answer.count("device_attributes") == 0)
        set.problem += "no answer to the device attributes, which every terminal answers; ";
    return set;
}

std::vector<AnswerSet> AllSets() {
    std::vector<AnswerSet> sets;
    for (const auto& entry :
         std::filesystem::directory_iterator(KRIVKA_SOURCE_DIR "/tests/terminal_answers")) {
        if (entry.path().extension() == ".txt") sets.push_back(ReadSet(entry.path()));
    }
    std::sort(sets.begin(), sets.end(),
              [](const AnswerSet& a, const AnswerSet& b) { return a.file < b.file; });
    return sets;
}

// The answers to the queries in what krivka wrote, in the order it wrote them.
std::string AnswersTo(const std::string& written, const AnswerSet& set) {
    std::string answers;
    for (size_t at = 0; at < written.size(); ++at) {
        for (const TerminalQuery& query : terminalQueries) {
            if (written.compare(at, query.bytes.size(), query.bytes) != 0) continue;
            auto answer = set.answer.find(query.name);
            if (answer != set.answer.end()) answers += answer->second;
            at += query.bytes.size() - 1;
            break;
        }
    }
    return answers;
}

void PrintTo(const AnswerSet& set, std::ostream* out) {
    *out << set.file;
}

class RecordedAnswers : public testing::TestWithParam<AnswerSet> {};

TEST_P(RecordedAnswers, ChooseTheDisplayTheTerminalShows) {
    const AnswerSet& set = GetParam();
    ASSERT_EQ(set.problem, "") << set.file;
    ScriptedTerminal terminal;
    terminal.size = set.size;
    terminal.responder = [&set](const std::string& written, ScriptedTerminal& t) {
        const std::string answers = AnswersTo(written, set);
        if (!answers.empty()) t.input.push_front({answers, 5});
    };
    ScriptedTerminalScope scope(terminal);
    const ChosenDisplay chosen = ChooseDisplay();
    EXPECT_EQ(DisplayWord(chosen.kind), set.display) << set.file;
    // Every terminal answers the device attributes, which end the wait at once.
    EXPECT_LT(terminal.clock, 1000);
    // What it said of its cells and of the largest Sixel picture is kept.
    std::vector<int> cell, geometry;
    auto numbers = [](const std::string& reply) {
        std::vector<int> values;
        std::string digits;
        for (char c : reply + ";") {
            if (c >= '0' && c <= '9') {
                digits += c;
            } else if (!digits.empty()) {
                values.push_back(std::stoi(digits));
                digits.clear();
            }
        }
        return values;
    };
    if (set.answer.count("cell_size")) cell = numbers(set.answer.at("cell_size"));
    if (set.answer.count("sixel_geometry")) geometry = numbers(set.answer.at("sixel_geometry"));
    if (cell.size() == 3 && cell[0] == 6) {
        EXPECT_EQ(chosen.reportedCellWidth, cell[2]);
        EXPECT_EQ(chosen.reportedCellHeight, cell[1]);
    }
    if (geometry.size() == 4 && geometry[0] == 2 && geometry[1] == 0) {
        EXPECT_EQ(chosen.sixelLimit, std::min(geometry[2], geometry[3]));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RecordedAnswers, testing::ValuesIn(AllSets()),
                         [](const testing::TestParamInfo<AnswerSet>& info) {
                             std::string name =
                                 info.param.file.substr(0, info.param.file.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The recorded sets are all there: one for each real terminal the tests run in.
TEST(RecordedAnswers, EveryRealTerminalHasItsSet) {
    for (const char* name : {"xterm", "mlterm", "kitty", "foot", "konsole", "gnome_terminal"}) {
        EXPECT_TRUE(std::filesystem::exists(
            std::string(KRIVKA_SOURCE_DIR "/tests/terminal_answers/") + name + ".txt"))
            << name;
    }
}

// The bytes of an answer survive the file's text.
TEST(RecordedAnswers, EscapedTextReadsBack) {
    const std::string bytes = "\x1bP>|XTerm(379)\x1b\\ \\\x07\xc3\xa9";
    std::string back;
    ASSERT_TRUE(UnescapedText(EscapedText(bytes), back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(EscapedText("\x1b[?62;c"), "\\e[?62;c");
    EXPECT_FALSE(UnescapedText("\\q", back));
    EXPECT_FALSE(UnescapedText("\\x4", back));
}

}  // namespace
