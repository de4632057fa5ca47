// Tests of the display inside tmux and GNU screen: what reaches the multiplexer, what it passes
// on to the terminal outside, and the display chosen from both replies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/screen/display_choice.h"
#include "platform/screen/multiplexer.h"
#include "platform/terminal/terminal.h"
#include "tests/support/multiplexer_model.h"
#include "tests/support/scripted_terminal.h"

namespace {

// allow-passthrough, focus-events, pane_left, pane_top, status, status-position,
// session_attached, client_termname, client_termfeatures, sixel_support (empty before tmux 3.6),
// client_pid.
const char* const paneOn = "1|1|0|0|on|bottom|1|xterm-256color|bpaste,focus,title||4242\n";
// tmux 3.4 and later, which knows the terminal attached to show Sixel.
const char* const paneOnSixelClient =
    "1|1|0|0|on|bottom|1|xterm-256color|256,bpaste,focus,sixel,title||4242\n";
// With passthrough off, tmux forwards no wrapped strings, but sixel among the client's features
// still lets tmux draw the picture itself. The case using this answer therefore expects Sixel with
// no passthrough.
const char* const paneOffSixelClient =
    "0|1|0|0|on|bottom|1|xterm-256color|256,bpaste,focus,sixel,title||4242\n";
// tmux 3.6 and later, built without Sixel, says so.
const char* const paneOnNoSixelBuilt =
    "1|1|0|0|on|bottom|1|xterm-256color|256,bpaste,focus,sixel,title|0|4242\n";
// Neither way to a picture is left here: passthrough is off and the feature list has no sixel.
// Even with kitty outside, the cases using it expect Braille and no probe passed on.
const char* const paneOff = "0|1|0|0|on|bottom|1|xterm-kitty|bpaste,focus,title||4242\n";

struct Outside {
    const char* name;
    // A probe is looked for as a substring of what gets through, so a prefix such as "\x1b_Gi=31"
    // is enough to match the longer kitty query. Replies are typed in the order of this list, and
    // a probe without an entry gets no reply.
    std::vector<std::pair<std::string, std::string>> replies;  // probe, reply
};

// The 4 among the device attributes is what announces Sixel. The cursor report gives the row
// first, so "25;80R" means 25 rows and 80 columns.
const Outside xtermSixel{"xterm_sixel",
                         {{"\x1b[c", "\x1b[?63;1;2;4;6;9;15;16;22;28c"},
                          {"\x1b[?2;4;0S", "\x1b[?2;0;1000;1000S"},
                          {"\x1b[6n", "\x1b[25;80R"},
                          {"\x1b[5n", "\x1b[0n"}}};
// Its attributes lack the 4 of Sixel, so a picture here depends on the OK to the graphics query.
// The cell size report gives the height before the width: "6;20;9t" is a cell 9 wide and 20 high.
const Outside kitty{"kitty",
                    {{"\x1b_Gi=31", "\x1b_Gi=31;OK\x1b\\"},
                     {"\x1b[16t", "\x1b[6;20;9t"},
                     {"\x1b[c", "\x1b[?62;c"},
                     {"\x1b[5n", "\x1b[0n"}}};
// No graphics reply and no 4 among the attributes, so nothing is left but Braille. It still
// answers the status request, which lets the wait for replies end early.
const Outside plainXterm{"xterm", {{"\x1b[c", "\x1b[?64;1;2;6;22c"}, {"\x1b[5n", "\x1b[0n"}}};

class MultiplexerChoiceTest : public testing::Test {
  protected:
    MultiplexerChoiceTest() : scope(terminal) {}

    // tmux replies to its own device attributes with ownAttributes and passes the wrapped probes
    // on to the terminal outside, which replies to them a little later; tmuxAnswer is what
    // `tmux display-message` prints (nullptr: tmux cannot be asked).
    void StartInTmux(const Outside& outside, const char* tmuxAnswer,
                     std::string ownAttributes = "\x1b[?1;2c") {
        terminal.environment["TMUX"] = "/tmp/tmux-0/default,4242,0";
        terminal.environment["TERM"] = "tmux-256color";
        // The lambda keeps the pointer and not the text, so the answer must outlive the test's
        // calls; string literals do. Returning false stands for a command that could not be run,
        // which is also the result for a program other than tmux.
        terminal.commandRunner = [tmuxAnswer](const std::vector<std::string>& argv,
                                              std::string& output) {
            if (tmuxAnswer == nullptr || argv.empty() || argv[0] != "tmux") return false;
            output = tmuxAnswer;
            return true;
        };
        Reply(outside, ownAttributes, ThroughTmux);
    }

    // Unlike tmux, screen gets no command runner here: what the program learns must come from the
    // environment and the replies. The attributes typed for screen itself have no 4, so a Sixel
    // choice can come only from the terminal outside.
    void InScreen(const Outside& outside) {
        terminal.environment["STY"] = "4242.pts-0.host";
        terminal.environment["TERM"] = "screen";
        Reply(outside, "\x1b[?1;2c", ThroughScreen);
    }

    // The function passed as through splits the written bytes into what the multiplexer takes for
    // itself (own) and what it unwraps for the terminal outside (outside). The rest of the model
    // is the same for tmux and screen.
    void Reply(const Outside& outside, std::string ownAttributes,
               MultiplexerView (*through)(const std::string&)) {
        // The outside terminal and the attributes are captured by copy, since the responder runs
        // long after this call has returned. The fixture is captured by pointer, which holds
        // because it owns the terminal that keeps the responder.
        terminal.responder = [outside, ownAttributes, through, this](const std::string& written,
                                                                     ScriptedTerminal& t) {
            const MultiplexerView view = through(written);
            seenByMultiplexer += view.own;
            passedOn += view.outside;
            // The attributes request sent to the terminal outside has the same bytes, but it lands
            // in view.outside and so does not set off this reply. Typed without a delay and before
            // the loop, the multiplexer's own reply comes first.
            if (view.own.find("\x1b[c") != std::string::npos) t.Type(ownAttributes);
            for (const auto& [probe, reply] : outside.replies) {
                // The delays add up from one reply to the next: four replies from kitty arrive
                // after 5, 10, 15 and 20 ms.
                if (view.outside.find(probe) != std::string::npos) t.Type(reply, 5);
            }
        };
    }

    // Must be declared before scope, which is constructed from it and has to be destroyed before
    // it.
    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
    // Both strings grow over all writes of a test, so a check on them covers everything sent so
    // far and not just the last write.
    std::string seenByMultiplexer;
    std::string passedOn;
};

struct TmuxCase {
    const char* name;
    const Outside* outside;
    const char* tmuxAnswer;
    const char* ownAttributes;
    DisplayKind kind;
    Passthrough passthrough;
    // Whether the kitty query must reach the terminal outside. It is true as well for cases that
    // end in Braille after the probes found nothing, which tells them from cases where probing was
    // ruled out beforehand.
    bool probesPassedOn;
};

// The base is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class InTmux : public MultiplexerChoiceTest, public testing::WithParamInterface<TmuxCase> {};

TEST_P(InTmux, ChoosesFromTheTerminalOutsideWhereTmuxPassesStringsOn) {
    const TmuxCase& c = GetParam();
    StartInTmux(*c.outside, c.tmuxAnswer, c.ownAttributes);
    EXPECT_EQ(ChooseDisplay().kind, c.kind);
    EXPECT_EQ(ChooseDisplay().passthrough, c.passthrough);
    // Nothing tmux would take as a title, whatever it passes on; no wait for replies that never
    // come.
    EXPECT_EQ(TitleSequenceIn(seenByMultiplexer), "");
    // tmux itself is asked for its attributes in each case, even where nothing may be passed on.
    EXPECT_NE(seenByMultiplexer.find("\x1b[c"), std::string::npos);
    // Comparing the two truth values checks both directions: a missing query fails where one is
    // expected, and a stray one fails where tmux must not pass it on.
    EXPECT_EQ(passedOn.find("\x1b_Gi=31") != std::string::npos, c.probesPassedOn);
    EXPECT_LT(terminal.clock, 1000);
}

// The conditions are varied one at a time. "two_clients" has passthrough on and kitty outside, yet
// expects Braille without probes because its seventh field is 2; "detached" has 0 there, and
// "inside_another_tmux" a client whose terminal is itself tmux. The names become part of the test
// names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Panes, InTmux,
    testing::Values(TmuxCase{"in_xterm_with_sixel", &xtermSixel, paneOn, "\x1b[?1;2c",
                             DisplayKind::Sixel, Passthrough::Tmux, true},
                    TmuxCase{"in_kitty", &kitty, paneOn, "\x1b[?1;2c", DisplayKind::Kitty,
                             Passthrough::Tmux, true},
                    TmuxCase{"in_xterm_without_sixel", &plainXterm, paneOn, "\x1b[?1;2c",
                             DisplayKind::Braille, Passthrough::None, true},
                    TmuxCase{"drawing_sixel_itself", &xtermSixel, paneOnSixelClient, "\x1b[?1;2;4c",
                             DisplayKind::Sixel, Passthrough::None, true},
                    // tmux answers with Sixel whatever the terminal outside: it draws a stand-in
                    // for a terminal it does not know to show Sixel.
                    TmuxCase{"with_sixel_in_kitty", &kitty, paneOn, "\x1b[?1;2;4c",
                             DisplayKind::Kitty, Passthrough::Tmux, true},
                    TmuxCase{"with_sixel_in_xterm_without_sixel", &plainXterm, paneOn,
                             "\x1b[?1;2;4c", DisplayKind::Braille, Passthrough::None, true},
                    TmuxCase{"built_without_sixel", &plainXterm, paneOnNoSixelBuilt, "\x1b[?1;2;4c",
                             DisplayKind::Braille, Passthrough::None, true},
                    TmuxCase{"passthrough_off", &kitty, paneOff, "\x1b[?1;2c", DisplayKind::Braille,
                             Passthrough::None, false},
                    TmuxCase{"with_sixel_passthrough_off_in_kitty", &kitty, paneOff, "\x1b[?1;2;4c",
                             DisplayKind::Braille, Passthrough::None, false},
                    TmuxCase{"passthrough_off_drawing_sixel_itself", &kitty, paneOffSixelClient,
                             "\x1b[?1;2;4c", DisplayKind::Sixel, Passthrough::None, false},
                    TmuxCase{"passthrough_all", &kitty,
                             "all|1|0|0|on|bottom|1|xterm-kitty|focus||4242\n", "\x1b[?1;2c",
                             DisplayKind::Kitty, Passthrough::Tmux, true},
                    TmuxCase{"two_clients", &kitty, "1|1|0|0|on|bottom|2|xterm-kitty|focus||4242\n",
                             "\x1b[?1;2c", DisplayKind::Braille, Passthrough::None, false},
                    TmuxCase{"two_clients_one_with_sixel", &xtermSixel,
                             "1|1|0|0|on|bottom|2|xterm|sixel||4242\n", "\x1b[?1;2;4c",
                             DisplayKind::Braille, Passthrough::None, false},
                    TmuxCase{"detached", &kitty, "1|1|0|0|on|bottom|0||||\n", "\x1b[?1;2c",
                             DisplayKind::Braille, Passthrough::None, false},
                    TmuxCase{"inside_another_tmux", &kitty,
                             "1|1|0|0|on|bottom|1|tmux-256color|focus||4242\n", "\x1b[?1;2c",
                             DisplayKind::Braille, Passthrough::None, false},
                    TmuxCase{"not_to_be_asked", &kitty, nullptr, "\x1b[?1;2c", DisplayKind::Braille,
                             Passthrough::None, false},
                    TmuxCase{"not_to_be_asked_with_sixel", &kitty, nullptr, "\x1b[?1;2;4c",
                             DisplayKind::Braille, Passthrough::None, false}),
    [](const testing::TestParamInfo<TmuxCase>& info) { return std::string(info.param.name); });

TEST_F(MultiplexerChoiceTest, TheTerminalOutsideIsProbedWithTmuxsOwnAttributesFirst) {
    StartInTmux(kitty, paneOn);
    StartDisplayProbe();
    // The plain request for tmux comes first, then the wrapped probes. Inside the wrapper each
    // escape character is doubled, hence the two before "_G". rfind from position 0 tests for a
    // prefix.
    EXPECT_EQ(terminal.output.rfind("\x1b[c\x1bPtmux;\x1b\x1b_G", 0), 0u);
    // The same probes after unwrapping, with single escapes again. The status request stands last
    // because a terminal replies in order: once its "\x1b[0n" arrives, no earlier probe can still
    // be answered.
    EXPECT_EQ(passedOn,
              "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;4;0S\x1b[c\x1b[5n");
    ASSERT_EQ(terminal.commandsRun.size(), 1u);
    EXPECT_EQ(terminal.commandsRun[0][0], "tmux");
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Kitty);
    // The size comes from kitty's "6;20;9t", passed back through tmux.
    const CellSize cell = PictureCellSize(ChooseDisplay(), terminal.size);
    EXPECT_EQ(cell.width, 9);
    EXPECT_EQ(cell.height, 20);
}

TEST_F(MultiplexerChoiceTest, TheRepliesOutsideAreAwaitedUntilTheStatusReport) {
    // Called for the environment and tmux's answer; the responder it installs is replaced below.
    StartInTmux(kitty, paneOn);
    // The terminal outside replies slowly, its kitty reply after tmux's own attributes.
    terminal.responder = [](const std::string& written, ScriptedTerminal& t) {
        if (written.find("\x1bPtmux;") == std::string::npos) return;
        t.Type("\x1b[?1;2c");
        // With the delays added up, the kitty reply arrives at 300 ms, the attributes at 400 and
        // the status report at 500. The expected clock of 500 shows that neither tmux's immediate
        // attributes nor the kitty reply ends the wait.
        t.Type("\x1b_Gi=31;OK\x1b\\", 300);
        t.Type("\x1b[?62;c", 100);
        t.Type("\x1b[0n", 100);
    };
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Kitty);
    EXPECT_EQ(terminal.clock, 500);
}

TEST_F(MultiplexerChoiceTest, PassthroughOffIsSaidOnceAtTheEnd) {
    StartInTmux(kitty, "off|on|0|0|on|bottom|1|xterm-kitty|focus||4242\n");
    StartDisplayProbe();
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    // Nothing may be written while the program still runs; the lines are due when it ends.
    EXPECT_EQ(terminal.errors, "");
    try {
        // Under the scripted terminal the end of the program arrives as an exception, so the test
        // can go on and look at what was written.
        EndProgram(0);
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    // Comparing the whole text is what proves "once": a repeated or additional line would fail.
    EXPECT_EQ(terminal.errors,
              std::string(passthroughOffLine) + "\n" + passthroughLastingLine + "\n");
    EXPECT_NE(terminal.errors.find("tmux set -g allow-passthrough on"), std::string::npos);
    EXPECT_NE(terminal.errors.find("~/.tmux.conf"), std::string::npos);
    // tmux asked at the start and again at the end.
    EXPECT_EQ(terminal.commandsRun.size(), 2u);
    // Lines of a terminal of 80 columns.
    for (const char* line : {passthroughOffLine, passthroughLastingLine, severalClientsLine})
        EXPECT_LE(std::string(line).size(), 80u);
}

// Switched on meanwhile (in another pane, say): nothing to say at the end.
TEST_F(MultiplexerChoiceTest, PassthroughSwitchedOnMeanwhileIsNotSaidAtTheEnd) {
    StartInTmux(kitty, "off|on|0|0|on|bottom|1|xterm-kitty|focus||4242\n");
    StartDisplayProbe();
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    // Replaces the answer between the choice and the end. The display stays Braille, but the
    // second question now finds passthrough on, and that later answer decides whether anything is
    // said.
    terminal.commandRunner = [](const std::vector<std::string>&, std::string& output) {
        output = "on|on|0|0|on|bottom|1|xterm-kitty|focus||4242\n";
        return true;
    };
    try {
        EndProgram(0);
    } catch (const ProgramEnded&) {
    }
    EXPECT_EQ(terminal.errors, "");
}

TEST_F(MultiplexerChoiceTest, SeveralClientsAreSaidAtTheEnd) {
    // Passthrough is on, so the two clients alone prevent the picture, and the line about them
    // must appear without those about passthrough.
    StartInTmux(kitty, "1|1|0|0|on|bottom|2|xterm-kitty|focus||4242\n");
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    try {
        EndProgram(0);
    } catch (const ProgramEnded&) {
    }
    EXPECT_EQ(terminal.errors, std::string(severalClientsLine) + "\n");
}

TEST_F(MultiplexerChoiceTest, ScreenPassesTheProbesInSmallPackets) {
    InScreen(xtermSixel);
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    // And the terminal outside's size, by the cursor put in its last cell.
    EXPECT_NE(passedOn.find("\x1b[9999;9999H\x1b[6n"), std::string::npos);
    // The report is "25;80R", row first. The cursor was sent to 9999;9999, which a terminal limits
    // to its last cell, so its position equals the size.
    EXPECT_EQ(ChooseDisplay().outsideColumns, 80);
    EXPECT_EQ(ChooseDisplay().outsideRows, 25);
    EXPECT_EQ(ChooseDisplay().passthrough, Passthrough::Screen);
    EXPECT_EQ(TitleSequenceIn(seenByMultiplexer), "");
    EXPECT_NE(passedOn.find("\x1b_Gi=31"), std::string::npos);
    // The tmux command is not run inside screen.
    EXPECT_TRUE(terminal.commandsRun.empty());
}

struct ScreenWindowCase {
    const char* name;
    TerminalSize window;
    DisplayKind kind;
};

// screen does not tell where its split regions lie: a picture only in a window that fills the
// terminal outside (80x26 here), but for screen's status line.
TEST(ScreenWindow, GetsThePictureOnlyWhereItFillsTheTerminalOutside) {
    ChosenDisplay chosen;
    chosen.kind = DisplayKind::Sixel;
    chosen.passthrough = Passthrough::Screen;
    chosen.byScreenWindow = true;
    // What is shown in place of the picture when the window does not qualify.
    chosen.textKind = DisplayKind::Braille;
    chosen.outsideColumns = 80;
    chosen.outsideRows = 26;
    // The width must match exactly, and the height may fall short by the one row of the status
    // line: 26 and 25 rows pass, 12 do not. A window larger than the terminal outside, with 30
    // rows, is refused too.
    const ScreenWindowCase cases[] = {
        {"whole", {80, 26, 0, 0}, DisplayKind::Sixel},
        {"status_line", {80, 25, 0, 0}, DisplayKind::Sixel},
        {"split_v", {39, 25, 0, 0}, DisplayKind::Braille},
        {"split", {80, 12, 0, 0}, DisplayKind::Braille},
        {"larger", {80, 30, 0, 0}, DisplayKind::Braille},
    };
    for (const ScreenWindowCase& c : cases) {
        const ChosenDisplay shown = DisplayInScreenWindow(chosen, c.window);
        EXPECT_EQ(shown.kind, c.kind) << c.name;
        // The passthrough has to go together with the picture, since text is drawn by screen
        // itself and must not be wrapped.
        EXPECT_EQ(shown.passthrough,
                  c.kind == DisplayKind::Sixel ? Passthrough::Screen : Passthrough::None)
            << c.name;
    }
    // Where the terminal outside did not tell its size, nothing tells where the window is.
    chosen.outsideColumns = chosen.outsideRows = 0;
    // Zero stands for an unknown size. Even the 80x26 window accepted above then falls back to
    // text.
    EXPECT_EQ(DisplayInScreenWindow(chosen, TerminalSize{80, 26, 0, 0}).kind, DisplayKind::Braille);
}

struct ForcedCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* display;
    DisplayKind kind;
    Passthrough passthrough;
};

class ForcedInMultiplexer : public MultiplexerChoiceTest,
                            public testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedInMultiplexer, IsWrappedAsNeeded) {
    for (const auto& [name, value] : GetParam().environment) terminal.environment[name] = value;
    terminal.environment["KRIVKA_DISPLAY"] = GetParam().display;
    // The answer says passthrough is off, yet the kitty and Sixel cases in tmux still expect
    // Passthrough::Tmux: a display named by the user is not overruled by the pane's settings.
    terminal.commandRunner = [](const std::vector<std::string>&, std::string& output) {
        output = "0|0|3|2|on|bottom|1|xterm-kitty|focus||4242\n";
        return true;
    };
    EXPECT_EQ(ChooseDisplay().kind, GetParam().kind);
    EXPECT_EQ(ChooseDisplay().passthrough, GetParam().passthrough);
    // Named, the display is not probed for.
    EXPECT_EQ(terminal.output, "");
}

// "SIXEL" shows that the name is read without regard to case. With both STY and TMUX set there are
// two multiplexers to get through, so even a named kitty becomes Braille. Without either variable
// the picture is sent unwrapped.
INSTANTIATE_TEST_SUITE_P(
    Named, ForcedInMultiplexer,
    testing::Values(ForcedCase{"kitty_in_tmux",
                               {{"TMUX", "/tmp/t,1,0"}},
                               "kitty",
                               DisplayKind::Kitty,
                               Passthrough::Tmux},
                    ForcedCase{"sixel_in_tmux",
                               {{"TMUX", "/tmp/t,1,0"}},
                               "SIXEL",
                               DisplayKind::Sixel,
                               Passthrough::Tmux},
                    ForcedCase{"sixel_in_screen",
                               {{"STY", "1.pts-0.host"}},
                               "sixel",
                               DisplayKind::Sixel,
                               Passthrough::Screen},
                    ForcedCase{"kitty_in_screen_in_tmux",
                               {{"STY", "1.pts-0.host"}, {"TMUX", "/tmp/t,1,0"}},
                               "kitty",
                               DisplayKind::Braille,
                               Passthrough::None},
                    ForcedCase{"braille_in_tmux",
                               {{"TMUX", "/tmp/t,1,0"}},
                               "braille",
                               DisplayKind::Braille,
                               Passthrough::None},
                    ForcedCase{
                        "kitty_outside", {}, "kitty", DisplayKind::Kitty, Passthrough::None}),
    [](const testing::TestParamInfo<ForcedCase>& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* answer;
    bool read;
    // Compared only when read is true, so the refused answers leave it empty.
    MultiplexerPane pane;
};

TEST(TmuxAnswer, IsReadFieldByField) {
    // A status bar at the top moves the pane down by its lines: top 5 becomes 6 with "on", 7 with
    // "2" and stays 5 with "off"; at the bottom it adds nothing. Sixel must be a whole name in the
    // list, so "nosixel,sixels" does not count, and a sixel_support of 0 overrules it while an
    // empty field does not. The final newline may be missing. Answers with too few fields, a
    // position that is no number or a negative one are refused.
    const AnswerCase cases[] = {
        {"1|1|0|0|on|bottom|1|xterm-256color|bpaste,focus||7\n",
         true,
         {true, true, 0, 0, 1, false, false, "7"}},
        {"on|off|40|0|on|bottom|1|xterm-kitty|bpaste||12\n",
         true,
         {true, false, 40, 0, 1, false, false, "12"}},
        {"all|0|3|5|on|top|1|xterm|256,sixel,title||7\n",
         true,
         {true, false, 3, 6, 1, false, true, "7"}},
        {"0|0|3|5|2|top|1|xterm|sixel|1|7\n", true, {false, false, 3, 7, 1, false, true, "7"}},
        {"0|0|3|5|2|top|1|xterm|sixel|0|7\n", true, {false, false, 3, 7, 1, false, false, "7"}},
        {"0|0|3|5|2|top|1|xterm|nosixel,sixels||7\n",
         true,
         {false, false, 3, 7, 1, false, false, "7"}},
        {"0|0|3|5|off|top|2|screen.xterm-256color|||7\n",
         true,
         {false, false, 3, 5, 2, true, false, "7"}},
        {"1|1|0|0|on|bottom|1|tmux-256color|||7", true, {true, true, 0, 0, 1, true, false, "7"}},
        {"1|1|0|0|on|bottom|1|xterm-256color\n", false, {}},
        {"1|1|0|0|on|bottom|1\n", false, {}},
        {"1|1|x|0|on|bottom|1|xterm|||7\n", false, {}},
        {"1|1|0|-1|on|bottom|1|xterm|||7\n", false, {}},
        {"", false, {}},
    };
    for (const AnswerCase& c : cases) {
        // A fresh pane for each answer, so that no field can match through a value left by the
        // case before.
        MultiplexerPane pane;
        EXPECT_EQ(ReadTmuxAnswer(c.answer, pane), c.read) << c.answer;
        if (!c.read) continue;
        EXPECT_EQ(pane.passthrough, c.pane.passthrough) << c.answer;
        EXPECT_EQ(pane.focusEvents, c.pane.focusEvents) << c.answer;
        EXPECT_EQ(pane.left, c.pane.left) << c.answer;
        EXPECT_EQ(pane.top, c.pane.top) << c.answer;
        EXPECT_EQ(pane.clients, c.pane.clients) << c.answer;
        EXPECT_EQ(pane.nested, c.pane.nested) << c.answer;
        EXPECT_EQ(pane.drawsSixel, c.pane.drawsSixel) << c.answer;
        EXPECT_EQ(pane.client, c.pane.client) << c.answer;
    }
}

}  // namespace
