// Tests of the display choice: the setting, the probe and its replies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/pictures/sixel_picture.h"
#include "platform/screen/display_choice.h"
#include "platform/screen/display_setting.h"
#include "tests/support/scripted_terminal.h"

namespace {

// The image id 31 comes back in the terminal's answer, which is why the scripted kitty replies in
// these tests begin with Gi=31. Change the id here and those replies must change with it.
const char* const kittyProbe = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// Each test runs against a scripted terminal with a clock of its own, so delays are exact numbers
// of milliseconds and a test can state how long a choice took.
class DisplayChoiceTest : public testing::Test {
  protected:
    DisplayChoiceTest() : scope(terminal) {}

    // The terminal replies to the probe with these chunks, each after delayMs.
    void Reply(std::vector<std::string> chunks, int delayMs = 0) {
        // Only a write holding the device attributes query sets the replies off, so a test in
        // which no probe is sent never sees them. The chunks go to the front of the input, last
        // one first: they end up in their given order and ahead of keys already queued. The
        // captures are copies because the lambda outlives this call.
        terminal.responder = [chunks, delayMs](const std::string& written, ScriptedTerminal& t) {
            if (written.find("\x1b[c") == std::string::npos) return;
            for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk)
                t.input.push_front({*chunk, delayMs});
        };
    }

    // Declared before scope, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the terminal outlasts the scope.
    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

// The name becomes the end of the test's name, so googletest needs it unique and made of letters,
// digits and underscores.
struct ReplyCase {
    const char* name;
    std::vector<std::string> replies;
    DisplayKind kind;
};

class TerminalReplies : public DisplayChoiceTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(TerminalReplies, PickTheDisplay) {
    Reply(GetParam().replies);
    EXPECT_EQ(ChooseDisplay().kind, GetParam().kind);
    // The batch went out once, after the switch to the alternate screen, device attributes last.
    size_t alternate = terminal.output.find("\x1b[?1049h");
    // Device attributes come last because their reply ends the wait: whatever the terminal has to
    // say about the other queries must arrive before it. The case kitty_reply_after_attributes
    // shows the effect, where an OK that comes too late still leaves Braille.
    size_t batch = terminal.output.find(std::string(kittyProbe) + "\x1b[16t\x1b[?2;4;0S\x1b[c");
    ASSERT_NE(batch, std::string::npos);
    // Were the switch missing, alternate would be npos, the largest size_t, and this would fail
    // too.
    EXPECT_LT(alternate, batch);
    EXPECT_EQ(ChooseDisplay().kind, GetParam().kind);
    // The 14 is the length of the two queries between the kitty probe and the device attributes: 5
    // bytes for the cell size and 9 for the Sixel geometry. A query added to the batch changes
    // this sum.
    EXPECT_EQ(terminal.output.find("\x1b[c", batch + 1),
              batch + std::string(kittyProbe).size() + 14);
    EXPECT_LT(terminal.clock, 1000);  // no waiting where the terminal replies
}

// Sixel is attribute 4 as a whole parameter. The VT340 reply lists it; the VT420 reply has a 4
// only inside 64, and the Latin-2 one only inside 42, so both fall to Braille. For kitty the
// answer must be OK: an error with the right id does not count.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalReplies,
    testing::Values(
        ReplyCase{
            "kitty", {"\x1b_Gi=31;OK\x1b\\", "\x1b[6;20;9t", "\x1b[?62;c"}, DisplayKind::Kitty},
        ReplyCase{"xterm_vt340", {"\x1b[?63;1;2;4;6;9;15;16;22;28c"}, DisplayKind::Sixel},
        ReplyCase{"xterm_vt420", {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, DisplayKind::Braille},
        ReplyCase{"tmux", {"\x1b[?1;2c"}, DisplayKind::Braille},
        ReplyCase{"latin2_is_not_sixel", {"\x1b[?62;42c"}, DisplayKind::Braille},
        ReplyCase{"kitty_error_reply",
                  {"\x1b_Gi=31;ENOTSUPPORTED\x1b\\", "\x1b[?62;c"},
                  DisplayKind::Braille},
        ReplyCase{"kitty_reply_after_attributes",
                  {"\x1b[?62;c", "\x1b_Gi=31;OK\x1b\\"},
                  DisplayKind::Braille}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayChoiceTest, RepliesSplitByteByByteAreRecognised) {
    // Twelve bytes of kitty reply and eight of device attributes take 20 * 30 = 600 ms, inside the
    // one second allowed. The attributes list Sixel as well, so the result also shows that kitty
    // is preferred where both are offered.
    std::string replies = "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c";
    std::vector<std::string> bytes;
    for (char c : replies) bytes.push_back(std::string(1, c));
    Reply(bytes, 30);  // each byte 30 ms after the one before
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Kitty);
}

TEST_F(DisplayChoiceTest, SilentTerminalGetsBrailleAfterOneSecond) {
    // An empty queue now stands for a silent user and terminal instead of the end of the input, so
    // the wait has to run to its limit.
    terminal.endWhenEmpty = false;
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    EXPECT_GE(terminal.clock, 1000);
    EXPECT_LT(terminal.clock, 1200);
}

TEST_F(DisplayChoiceTest, LateReplyNeverReachesTheFormulaPrompt) {
    terminal.endWhenEmpty = false;
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    // The replies come long after the wait, split, with typing around them.
    terminal.Type("si");
    // From here to the last piece of the replies 400 + 300 + 200 + 900 ms pass, with cuts inside
    // the escape sequences. The line reader has to hold an unfinished sequence across such gaps: a
    // lone escape taken as a key would let the rest through as text.
    terminal.Type("\x1b", 400);
    terminal.Type("_Gi=31;OK\x1b", 300);
    terminal.Type("\\\x1b[?6", 200);
    terminal.Type("2;4c", 900);
    terminal.Type("n(x)\r");
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "sin(x)");
    // The late replies offered both kitty and Sixel, yet the choice made at the timeout stands for
    // the run.
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
}

TEST_F(DisplayChoiceTest, KeysTypedDuringTheProbeAreKept) {
    terminal.Type("x");
    Reply({"\x1b[?1;2c"});
    terminal.Type("+1\r");
    // The keys are queued before the probe goes out. Whatever the probe reads that is not a reply
    // has to go back to the prompt in typed order, or the formula loses its beginning.
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "x+1");
}

// --- The probe sent at the start, replied to while the user types --------------------------

TEST_F(DisplayChoiceTest, AReplyWhileTheFormulaIsTypedSparesTheWait) {
    Reply({"\x1b[?63;1;2;4c"}, 300);  // the reply comes amid the typing
    StartDisplayProbe();
    // The probes went out at once, before anything else, and nothing waits for them.
    EXPECT_EQ(terminal.output.rfind(std::string(kittyProbe) + "\x1b[16t\x1b[?2;4;0S\x1b[c", 0), 0u);
    EXPECT_EQ(terminal.clock, 0);
    terminal.Type("sin", 100);
    terminal.Type("(x)\r", 400);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "sin(x)");
    // Enter comes 300 + 100 + 400 = 800 ms after the probe, so 200 ms of the second would still be
    // left. An unchanged clock after the choice therefore means that the reply was picked up by
    // ReadLine while the formula was typed.
    const long long typed = terminal.clock;
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    EXPECT_EQ(terminal.clock, typed);
    // Probed once only.
    EXPECT_EQ(terminal.output.find("\x1b[c", 1), terminal.output.rfind("\x1b[c"));
}

struct TypingCase {
    int typingMs;  // from the probes to Enter
    int waitedMs;  // what the first graph then waits
};

class SilentWhileTyping : public DisplayChoiceTest,
                          public testing::WithParamInterface<TypingCase> {};

TEST_P(SilentWhileTyping, TheFirstGraphWaitsOnlyForWhatIsLeft) {
    terminal.endWhenEmpty = false;
    StartDisplayProbe();
    terminal.Type("x\r", GetParam().typingMs);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "x");
    // Makes sure the prompt itself added no time, so that the difference below is the wait of the
    // choice alone.
    ASSERT_EQ(terminal.clock, GetParam().typingMs);
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    EXPECT_EQ(terminal.clock - GetParam().typingMs, GetParam().waitedMs);
}

// The second is counted from the probe, not from the choice: the wait is 1000 less the typing
// time, and never below zero. The cases at 999 and 1000 hold the boundary, with 1 ms left and
// none.
INSTANTIATE_TEST_SUITE_P(Typing, SilentWhileTyping,
                         testing::Values(TypingCase{300, 700}, TypingCase{999, 1},
                                         TypingCase{1000, 0}, TypingCase{4000, 0}));

TEST_F(DisplayChoiceTest, KeysTypedWhileTheRestIsAwaitedAreKept) {
    terminal.endWhenEmpty = false;
    StartDisplayProbe();
    terminal.Type("x\r", 200);
    // Arrives 500 ms after the probe, while the choice is waiting from 200 to 1000. The key must
    // neither cut the wait short, hence the clock of exactly 1000 below, nor vanish, hence the
    // second ReadLine.
    terminal.Type("q", 300);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    EXPECT_EQ(terminal.clock, 1000);
    terminal.Type("\r");
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "q");
}

TEST_F(DisplayChoiceTest, RepliesSplitAcrossTheTypingNeverReachThePrompt) {
    StartDisplayProbe();
    terminal.Type("si");
    terminal.Type("\x1b", 100);
    terminal.Type("_Gi=31;OK\x1b", 50);
    // The cell size reply gives the height before the width: 20 high and 9 wide. It is complete in
    // this chunk, but the device attributes are cut after their 6 and finish in the next.
    terminal.Type("\\\x1b[6;20;9t\x1b[?6", 50);
    terminal.Type("2;c", 50);
    terminal.Type("n(x)\r", 50);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "sin(x)");
    // Unlike replies that come after the choice, these were complete before Enter, so they are
    // kept out of the formula and still decide the display.
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Kitty);
    const CellSize cell = PictureCellSize(ChooseDisplay(), terminal.size);
    EXPECT_EQ(cell.width, 9);
    EXPECT_EQ(cell.height, 20);
}

TEST_F(DisplayChoiceTest, AReplyAfterTheChoiceChangesNothing) {
    terminal.endWhenEmpty = false;
    StartDisplayProbe();
    // By Enter the second has run out, so the choice below settles on Braille; the Sixel reply
    // typed after it is dropped from the prompt and does not reopen the question.
    terminal.Type("x\r", 1500);
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
    terminal.Type("\x1b[?62;4c", 100);
    terminal.Type("y\r", 100);
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_STREQ(line, "y");
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Braille);
}

struct QuietCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool inputTerminal;
    bool outputTerminal;
    bool foreground;
    DisplayKind kind;
};

class WithoutProbe : public DisplayChoiceTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(WithoutProbe, DecidesWithoutProbingTheTerminal) {
    terminal.environment = GetParam().environment;
    terminal.inputTerminal = GetParam().inputTerminal;
    terminal.outputTerminal = GetParam().outputTerminal;
    terminal.foreground = GetParam().foreground;
    // A trap: were a probe sent after all, this would answer it with Sixel, and the cases that
    // expect another display would fail on the kind as well.
    Reply({"\x1b[?62;4c"});
    StartDisplayProbe();
    EXPECT_EQ(terminal.output, "");
    EXPECT_FALSE(terminal.rawMode);
    EXPECT_EQ(ChooseDisplay().kind, GetParam().kind);
    EXPECT_EQ(terminal.output.find("\x1b[c"), std::string::npos);
}

using Env = std::map<std::string, std::string>;

// Output that is not a terminal, or a dumb one, gives Plain whatever the locale. Where only the
// probe is ruled out, by input from a file or by running in the background, LANG decides: C.UTF-8
// gives Braille and C gives Ascii. A display named in the setting goes before all of this, even
// into a pipe.
INSTANTIATE_TEST_SUITE_P(
    Settings, WithoutProbe,
    testing::Values(
        QuietCase{"pipe", Env{{"LANG", "C.UTF-8"}}, true, false, true, DisplayKind::Plain},
        QuietCase{"dumb", Env{{"TERM", "dumb"}}, true, true, true, DisplayKind::Plain},
        QuietCase{"input_from_a_file", Env{{"LANG", "C.UTF-8"}}, false, true, true,
                  DisplayKind::Braille},
        QuietCase{"background", Env{{"LANG", "C"}}, true, true, false, DisplayKind::Ascii},
        QuietCase{"forced_sixel_into_a_pipe", Env{{"KRIVKA_DISPLAY", "sixel"}}, false, false, true,
                  DisplayKind::Sixel},
        QuietCase{"forced_kitty", Env{{"KRIVKA_DISPLAY", "kitty"}}, true, true, true,
                  DisplayKind::Kitty},
        QuietCase{"forced_ascii", Env{{"KRIVKA_DISPLAY", "ascii"}, {"LANG", "C.UTF-8"}}, true, true,
                  true, DisplayKind::Ascii}),
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

struct SettingCase {
    const char* value;
    DisplayKind kind;  // in a terminal that replies with Sixel
    bool warned;
};

// googletest finds this by the argument's type when it prints a parameter. Without it the struct
// would be shown as raw bytes, pointer included.
void PrintTo(const SettingCase& c, std::ostream* out) {
    *out << c.value;
}

class DisplaySetting : public DisplayChoiceTest, public testing::WithParamInterface<SettingCase> {};

TEST_P(DisplaySetting, NamesTheDisplayInAnyCaseOrIsReported) {
    terminal.environment["KRIVKA_DISPLAY"] = GetParam().value;
    // Sixel is the answer of the probe, so a setting that is not understood shows up as Sixel,
    // apart from the one case that names it.
    Reply({"\x1b[?62;4c"});
    ReadDisplaySetting();
    const std::string warning =
        std::string("krivka: KRIVKA_DISPLAY=") + GetParam().value +
        " is not one of kitty, sixel, braille, ascii, describe, window, auto; "
        "choosing by the terminal\n";
    EXPECT_EQ(terminal.errors, GetParam().warned ? warning : "");
    // Reading the setting may write its warning to the error stream but sends nothing to the
    // terminal; the probe waits for the choice.
    EXPECT_EQ(terminal.output, "");
    EXPECT_EQ(ChooseDisplay().kind, GetParam().kind);
}

// The last two cases are a name with a letter too many and the start of a name: only a whole name
// matches, in any case of letters.
INSTANTIATE_TEST_SUITE_P(Settings, DisplaySetting,
                         testing::Values(SettingCase{"KITTY", DisplayKind::Kitty, false},
                                         SettingCase{"Sixel", DisplayKind::Sixel, false},
                                         SettingCase{"BRAILLE", DisplayKind::Braille, false},
                                         SettingCase{"Ascii", DisplayKind::Ascii, false},
                                         SettingCase{"Describe", DisplayKind::Describe, false},
                                         SettingCase{"AUTO", DisplayKind::Sixel, false},
                                         SettingCase{"", DisplayKind::Sixel, false},
                                         SettingCase{"foo", DisplayKind::Sixel, true},
                                         SettingCase{"sixels", DisplayKind::Sixel, true},
                                         SettingCase{"kit", DisplayKind::Sixel, true}),
                         [](const testing::TestParamInfo<SettingCase>& info) {
                             // googletest takes only letters, digits and underscores here, so a
                             // new value with a hyphen, say, would have to be mapped first.
                             return std::to_string(info.index) + "_" +
                                    (*info.param.value != '\0' ? info.param.value : "empty");
                         });

TEST_F(DisplayChoiceTest, AutoProbesTheTerminal) {
    terminal.environment["KRIVKA_DISPLAY"] = "auto";
    Reply({"\x1b[?62;4c"});
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
}

TEST_F(DisplayChoiceTest, CellSizeFromWindowThenReplyThenDefault) {
    const ChosenDisplay unprobed;
    // The window's pixels over its cells, rounded down: 484 / 80 gives 6 and 316 / 24 gives 13.
    CellSize cell = PictureCellSize(unprobed, TerminalSize{80, 24, 484, 316});
    EXPECT_EQ(cell.width, 6);
    EXPECT_EQ(cell.height, 13);

    cell = PictureCellSize(unprobed, TerminalSize{80, 24, 0, 0});
    EXPECT_EQ(cell.width, 10);
    EXPECT_EQ(cell.height, 20);

    // These would make cells of 819 by 0 pixels, so the size is refused and the terminal's own
    // reply is used, 13 high and 7 wide.
    terminal.size = TerminalSize{80, 24, 65535, 3};  // nonsense from the window
    Reply({"\x1b[6;13;7t", "\x1b[?62;4c"});
    cell = PictureCellSize(ChooseDisplay(), terminal.size);
    EXPECT_EQ(cell.width, 7);
    EXPECT_EQ(cell.height, 13);
}

}  // namespace

namespace {

TEST_F(DisplayChoiceTest, SixelPicturesKeepToTheSizeTheTerminalTakes) {
    EXPECT_EQ(ChosenDisplay{}.sixelLimit, 1000);  // xterm's default until the terminal says
    // Success, then 2000 by 1500; the limit kept is the smaller of the two.
    Reply({"\x1b[?2;0;2000;1500S", "\x1b[?63;4c"});
    ASSERT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    EXPECT_EQ(ChooseDisplay().sixelLimit, 1500);
    // A 200x60 window of 10x20 cells has room for 1280x960, which 1500 allows.
    Framebuffer screen = MakeFramebuffer(640, 480);
    // The window is 2000x1200 pixels, so 640x480 fits twice over but not three times, as 1440 is
    // too high. The doubled width of 1280 is above the default limit of 1000, so the size expected
    // below also proves that the reported limit was used.
    const std::string picture =
        SixelPicture(screen, TerminalSize{200, 60, 0, 0}, 10, 20, ChooseDisplay().sixelLimit);
    EXPECT_NE(picture.find("\"1;1;1280;960"), std::string::npos);
}

TEST_F(DisplayChoiceTest, AFailedSixelGeometryReplyChangesNothing) {
    // The 3 in place of 0 is a failure status, and the 0 after it is no size: taken as one it
    // would leave no room for a picture.
    Reply({"\x1b[?2;3;0S", "\x1b[?63;4c"});
    ASSERT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    EXPECT_EQ(ChooseDisplay().sixelLimit, 1000);
}

}  // namespace

namespace {

// --- The terminal's display in place of the window, chosen during the run ----------------------

TEST_F(DisplayChoiceTest, TheTerminalsDisplayIsProbedWhenItWasNotProbedAtTheStart) {
    terminal.environment["KRIVKA_DISPLAY"] = "window";
    Reply({"\x1b[6;20;9t", "\x1b[?63;1;2;4c"});
    EXPECT_EQ(terminal.output, "");
    const ChosenDisplay chosen = ChooseTerminalDisplay();
    EXPECT_EQ(chosen.kind, DisplayKind::Sixel);
    EXPECT_EQ(chosen.reportedCellWidth, 9);
    EXPECT_EQ(chosen.reportedCellHeight, 20);
    // Probed once, on the alternate screen, and kept as the run's display.
    const size_t probe = terminal.output.find("\x1b[c");
    ASSERT_NE(probe, std::string::npos);
    EXPECT_LT(terminal.output.find("\x1b[?1049h"), probe);
    // The setting still says window, but the terminal's display chosen above has taken its place
    // for later calls.
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    EXPECT_EQ(ChooseTerminalDisplay().kind, DisplayKind::Sixel);
    // The first and the last query are the same one, so none of the later choices probed again.
    EXPECT_EQ(terminal.output.rfind("\x1b[c"), probe);
}

TEST_F(DisplayChoiceTest, TheTerminalsDisplayTakesTheProbeOfTheStart) {
    Reply({"\x1b_Gi=31;OK\x1b\\", "\x1b[?62;c"});
    StartDisplayProbe();
    terminal.Type("x\r");
    char line[81];
    ASSERT_TRUE(ReadLine(line, 80, false));
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Kitty);
    EXPECT_EQ(ChooseTerminalDisplay().kind, DisplayKind::Kitty);
    // The search starts at 1 and meets the last occurrence at once, so the query was sent a single
    // time, by StartDisplayProbe.
    EXPECT_EQ(terminal.output.find("\x1b[c", 1), terminal.output.rfind("\x1b[c"));
}

TEST_F(DisplayChoiceTest, ANamedTerminalDisplayStaysInPlaceOfTheWindow) {
    terminal.environment["KRIVKA_DISPLAY"] = "ascii";
    EXPECT_EQ(ChooseTerminalDisplay().kind, DisplayKind::Ascii);
    // A display named in the setting needs no answer from the terminal, so not even the switch of
    // screens is written.
    EXPECT_EQ(terminal.output, "");
}

}  // namespace
