// krivka --probe: the terminal probed as at start through the controlling terminal, and the
// report of what it said, each probe with its reply and its time, the multiplexer, the display
// and why.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/screen/probe_report.h"
#include "tests/support/scripted_terminal.h"

namespace {

struct ReportCase {
    const char* name;
    std::map<std::string, std::string> environment;  // besides TERM=xterm-256color
    std::string replies;             // the terminal's replies to the probes, empty: silent
    int delayMs;                     // after the probes
    std::vector<std::string> lines;  // each a whole line of the report
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeReportTest : public testing::Test {
  protected:
    ProbeReportTest() {
        terminal.environment = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
        // As krivka --probe >report.txt: the output is a file, the terminal is asked all the same.
        terminal.outputTerminal = false;
        terminal.inputTerminal = false;
        terminal.endWhenEmpty = false;
        terminal.size = TerminalSize{80, 24, 0, 0};
    }

    // The terminal replies to the probes with replies, delayMs after them.
    void Reply(const std::string& replies, int delayMs) {
        terminal.responder = [replies, delayMs](const std::string& written, ScriptedTerminal& t) {
            if (!replies.empty() && written.find("\x1b[c") != std::string::npos)
                t.input.push_front({replies, delayMs});
        };
    }

    int Report() {
        ScriptedTerminalScope scope(terminal);
        return ProbeReport(lines);
    }

    bool HasLine(const std::string& line) const {
        for (const std::string& l : lines) {
            if (l == line) return true;
        }
        return false;
    }

    std::string Dump() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }

    ScriptedTerminal terminal;
    std::vector<std::string> lines;
};

class ProbeReportCase : public ProbeReportTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(ProbeReportCase, SaysWhatTheTerminalReplied) {
    for (const auto& [name, value] : GetParam().environment) terminal.environment[name] = value;
    Reply(GetParam().replies, GetParam().delayMs);
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(lines.front(), "krivka " KRIVKA_VERSION " --probe");
    for (const std::string& line : GetParam().lines)
        EXPECT_TRUE(HasLine(line)) << line << " in:\n" << Dump();
    // Plain lines: nothing in them acts on the terminal they are shown in.
    for (const std::string& line : lines) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_FALSE(terminal.rawMode);
}

const char* const kittyProbe = "probe kitty graphics: \\e_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\\e\\\\";

INSTANTIATE_TEST_SUITE_P(
    Probe, ProbeReportCase,
    testing::Values(
        ReportCase{
            "xterm",
            {},
            "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6c",
            3,
            {"terminal: TERM=xterm-256color, LANG=C.UTF-8 (UTF-8), 80x24 cells",
             "setting: KRIVKA_DISPLAY not set", "multiplexer: none",
             std::string(kittyProbe) + " -> no reply", "probe cell size: \\e[16t -> no reply",
             "probe Sixel geometry: \\e[?2;4;0S -> \\e[?2;0;1000;1000S in 3.0 ms",
             "probe device attributes: \\e[c -> \\e[?63;1;2;4;6c in 3.0 ms",
             "display: sixel, as the terminal takes Sixel pictures (4 among its device "
             "attributes)",
             "cell: 10x20 pixels; largest Sixel picture: 1000 pixels a side"}},
        ReportCase{"kitty",
                   {{"TERM", "xterm-kitty"}},
                   "\x1b_Gi=31;OK\x1b\\\x1b[6;20;9t\x1b[?62;c",
                   12,
                   {std::string(kittyProbe) + " -> \\e_Gi=31;OK\\e\\\\ in 12.0 ms",
                    "probe cell size: \\e[16t -> \\e[6;20;9t in 12.0 ms",
                    "display: kitty, as the terminal replied OK to the kitty graphics probe",
                    "cell: 9x20 pixels; largest Sixel picture: 1000 pixels a side"}},
        ReportCase{"silent",
                   {},
                   "",
                   0,
                   {"probe device attributes: \\e[c -> no reply",
                    "display: braille, as no reply within a second, and the locale is UTF-8"}},
        ReportCase{"text_only",
                   {{"LANG", "C"}},
                   "\x1b[?1;2c",
                   1,
                   {"terminal: TERM=xterm-256color, LANG=C (not UTF-8), 80x24 cells",
                    "display: ascii, as no pixel display among the replies, and the locale is "
                    "not UTF-8"}},
        ReportCase{"named",
                   {{"KRIVKA_DISPLAY", "ASCII"}},
                   "\x1b[?62;4c",
                   1,
                   {"setting: KRIVKA_DISPLAY=ASCII",
                    "multiplexer: not looked for, as the terminal was not probed",
                    "probes: none sent", "display: ascii, as KRIVKA_DISPLAY names it"}},
        // Whatever a terminal or its environment holds is written out, never passed on.
        ReportCase{"escapes_written_out",
                   {{"TERM", "x\x1b]2;owned\x07"}},
                   "\x1b[?6\x9b;4c",
                   1,
                   {"terminal: TERM=x\\e]2;owned\\x07, LANG=C.UTF-8 (UTF-8), 80x24 cells"}}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// Inside tmux that passes pictures on: what tmux said of the pane, its own device attributes at
// once, and the terminal outside's replies to the probes passed on, the status report last.
TEST_F(ProbeReportTest, SaysWhatTmuxSaidAndWhatCameThroughIt) {
    terminal.environment["TMUX"] = "/tmp/tmux-0/default,1,0";
    terminal.environment["TERM"] = "tmux-256color";
    terminal.commandRunner = [](const std::vector<std::string>& argv, std::string& output) {
        if (argv[0] != "tmux") return false;
        output = "1|1|0|0|on|bottom|1|xterm-256color||0|1234\n";
        return true;
    };
    terminal.responder = [](const std::string& written, ScriptedTerminal& t) {
        if (written.find("\x1bPtmux;") != std::string::npos) {
            t.input.push_back({"\x1b[?1;2c", 0});
            t.input.push_back({"\x1b[6;13;6t\x1b[?62;4c\x1b[0n", 2});
        }
    };
    EXPECT_EQ(Report(), 0);
    for (const char* line :
         {"multiplexer: tmux (TMUX is set)",
          "tmux display-message said: 1|1|0|0|on|bottom|1|xterm-256color||0|1234\\x0a",
          "pictures through it: wrapped to pass on, the pane at cell 0,0 of the terminal outside",
          "probe device attributes: \\e[c -> \\e[?1;2c in 0.0 ms",
          "probe cell size, passed on beyond the multiplexer: \\e[16t -> \\e[6;13;6t in 2.0 ms",
          "probe device attributes, passed on beyond the multiplexer: \\e[c -> \\e[?62;4c in 2.0 "
          "ms",
          "probe status report, passed on beyond the multiplexer: \\e[5n -> \\e[0n in 2.0 ms",
          "display: sixel, as the terminal takes Sixel pictures (4 among its device attributes), "
          "passed on through tmux"})
        EXPECT_TRUE(HasLine(line)) << line << " in:\n" << Dump();
}

TEST_F(ProbeReportTest, TmuxThatHoldsPicturesBackIsSaid) {
    terminal.environment["TMUX"] = "/tmp/tmux-0/default,1,0";
    terminal.commandRunner = [](const std::vector<std::string>&, std::string& output) {
        output = "0|0|0|0|on|bottom|1|xterm||0|1234\n";
        return true;
    };
    Reply("\x1b[?1;2c", 0);
    EXPECT_EQ(Report(), 0);
    EXPECT_TRUE(HasLine("pictures through it: held back (allow-passthrough off)")) << Dump();
    EXPECT_TRUE(
        HasLine("display: braille, as tmux holds pictures back (allow-passthrough off), and the "
                "locale is UTF-8"))
        << Dump();
}

// With no terminal to ask (a job without one, a service), one line says so.
TEST_F(ProbeReportTest, WithoutATerminalSaysSoInOneLine) {
    terminal.controllingTerminal = false;
    EXPECT_EQ(Report(), 2);
    ASSERT_EQ(lines.size(), 1u) << Dump();
    EXPECT_EQ(lines[0],
              "krivka --probe: no terminal to probe: /dev/tty: No such device or address");
    EXPECT_EQ(terminal.output, "");
}

// The probes go to the terminal and their replies are taken from it; nothing but the way back
// follows them there.
TEST_F(ProbeReportTest, TheTerminalIsLeftAsItWasFound) {
    Reply("\x1b[?62;4c", 1);
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(terminal.output.rfind("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", 0), 0u);
    EXPECT_EQ(terminal.output.find("\r\n"), std::string::npos);  // no line of its own
    EXPECT_TRUE(terminal.input.empty());
    EXPECT_FALSE(terminal.rawMode);
}

}  // namespace
