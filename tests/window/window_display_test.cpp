// KRIVKA_DISPLAY=window: the built program in a pseudo-terminal, its window on an X server of
// the test's own, drawn by the program into the window's surface and read back from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_program.h"
#include "tests/support/drawn_graph.h"
#include "tests/window/pty_program.h"
#include "tests/window/window_pictures.h"
#include "tests/window/x_client.h"
#include "tests/window/xvfb_server.h"

namespace {

class WindowDisplay : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Room for the largest window the tests make, at the screen's upper-left corner.
        serverStarted = StartXvfb(server, 2000, 1200, whyNoServer);
    }
    static void TearDownTestSuite() { StopXvfb(server); }

    void SetUp() override {
        if (!serverStarted) GTEST_SKIP() << whyNoServer;
        folder = MakeTemporaryFolder("krivka-window");
        ASSERT_FALSE(folder.empty());
        std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", folder + "/help.txt");
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // The program with the window asked for on the test's server.
    void Start(PtyProgram& program, std::vector<std::string> environment = {},
               bool pipedInput = false) {
        std::vector<std::string> variables{
            "KRIVKA_DISPLAY=window", "DISPLAY=" + server.display,
            "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "LANG=C.UTF-8",
            // A plain terminal, also where the tests run inside tmux or screen.
            "TERM=xterm", "TMUX=", "TMUX_PANE=", "STY=",
            "LSAN_OPTIONS=suppressions=" KRIVKA_SOURCE_DIR
            "/tests/window/leaks_outside_krivka.supp"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        ASSERT_TRUE(StartInPty(program, {KRIVKA_BINARY}, variables, folder, pipedInput));
        ASSERT_TRUE(AwaitOutput(program, prompt, 1, windowWaitMs)) << program.received;
    }

    static XvfbServer server;
    static bool serverStarted;
    static std::string whyNoServer;
    std::string folder;
};

XvfbServer WindowDisplay::server;
bool WindowDisplay::serverStarted = false;
std::string WindowDisplay::whyNoServer;

struct SizeCase {
    int width;
    int height;
    const char* what;
};

TEST_F(WindowDisplay, ShowsTheScreenAtEverySizeAndAKeyInItClosesTheGraph) {
    PtyProgram program;
    Start(program);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    TypeInto(program, "sin(x)\r");
    const Window window = x.AwaitWindow("sin(x)", true, windowWaitMs);
    ASSERT_NE(window, 0u) << program.received;
    EXPECT_EQ(x.Title(window), "sin(x) - krivka");
    const DrawnGraph graph = DrawGraph("sin(x)", 16);
    // As first shown: the screen at its own size.
    EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(graph, 640, 480)), "");
    const SizeCase sizes[] = {{1280, 960, "factor 2"},
                              {1000, 700, "factor 1 centred on black"},
                              {1920, 1100, "factor 2 centred on black"},
                              {400, 300, "reduced, its labels kept"},
                              {640, 480, "factor 1 again"}};
    for (const SizeCase& size : sizes) {
        SCOPED_TRACE(size.what);
        x.Resize(window, size.width, size.height);
        EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(graph, size.width, size.height)), "");
    }
    // A modifier alone sends nothing, as in a terminal: the graph stays.
    x.SendKey(window, "Shift_L");
    EXPECT_FALSE(x.AwaitHidden(window, 300));
    x.SendKey(window, "space");
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs)) << program.received;
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
    // The terminal kept its text screen, with no picture of its own.
    EXPECT_EQ(program.received.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(program.received.find("\x1bP"), std::string::npos);
    EXPECT_EQ(program.received.find("\xe2\xa0"), std::string::npos);
}

TEST_F(WindowDisplay, OneWindowForTheRunClosedByItsButtonOrAKeyInTheTerminal) {
    PtyProgram program;
    Start(program);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    TypeInto(program, "x^2/8\r");
    const Window first = x.AwaitWindow("x^2/8", true, windowWaitMs);
    ASSERT_NE(first, 0u) << program.received;
    EXPECT_EQ(AwaitPicture(x, first, ExpectedWindow(DrawGraph("x^2/8", 16), 640, 480)), "");
    x.AskToClose(first);
    EXPECT_TRUE(x.AwaitHidden(first, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs)) << program.received;

    TypeInto(program, "z\r32\rcos(x)\r");
    const Window second = x.AwaitWindow("cos(x)", true, windowWaitMs);
    EXPECT_EQ(second, first);
    EXPECT_EQ(x.Title(second), "cos(x) - krivka");
    EXPECT_EQ(AwaitPicture(x, second, ExpectedWindow(DrawGraph("cos(x)", 32), 640, 480)), "");
    TypeInto(program, "q");
    EXPECT_TRUE(x.AwaitHidden(second, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(program, prompt, 4, windowWaitMs)) << program.received;
    // The key closed the graph and nothing of it reached the prompt.
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_EQ(x.FindWindow("krivka", false), 0u);
}

// SDL's own signal handlers stay off: Ctrl-C ends the program as it does on the terminal, with
// the terminal put back and the exit code of the interrupt.
TEST_F(WindowDisplay, CtrlCInTheTerminalEndsTheProgramAsWithoutTheWindow) {
    PtyProgram program;
    Start(program);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    TypeInto(program, "sin(x)\r");
    ASSERT_NE(x.AwaitWindow("sin(x)", true, windowWaitMs), 0u) << program.received;
    TypeInto(program, "\x03");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 130);
    termios after{};
    ASSERT_EQ(tcgetattr(program.master, &after), 0);
    const tcflag_t modes = ICANON | ECHO | ISIG;
    EXPECT_EQ(after.c_lflag & modes, program.startModes.c_lflag & modes);
    EXPECT_EQ(x.FindWindow("krivka", false), 0u);
}

TEST_F(WindowDisplay, WithInputFromAPipeEachGraphWaitsForTheWindow) {
    PtyProgram program;
    Start(program, {}, true);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    // Both formulas are there at once; the second waits until the first graph is closed. A
    // byte outside UTF-8 comes into the title as a question mark.
    TypeInto(program, "sin(x)\xc3\xa9\xff\ncos(x)\n");
    const Window window = x.AwaitWindow("sin(x)", true, windowWaitMs);
    ASSERT_NE(window, 0u) << program.received;
    EXPECT_EQ(x.Title(window), "sin(x)\xc3\xa9? - krivka");
    EXPECT_EQ(
        AwaitPicture(x, window, ExpectedWindow(DrawGraph("sin(x)\xc3\xa9\xff", 16), 640, 480)), "");
    EXPECT_EQ(x.FindWindow("cos(x)", false), 0u);
    x.SendKey(window, "Return");
    ASSERT_EQ(x.AwaitWindow("cos(x)", true, windowWaitMs), window) << program.received;
    EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(DrawGraph("cos(x)", 16), 640, 480)), "");
    x.AskToClose(window);
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    EndInput(program);
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
    // No picture went to the output besides the window.
    EXPECT_EQ(program.received.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(program.received.find("\xe2\xa0"), std::string::npos);
}

struct MissingServerCase {
    const char* name;
    std::vector<std::string> environment;
    const char* why;  // how the line says why
};

void PrintTo(const MissingServerCase& c, std::ostream* out) {
    *out << c.name;
}

class WithoutDisplayServer : public WindowDisplay,
                             public testing::WithParamInterface<MissingServerCase> {};

TEST_P(WithoutDisplayServer, OneLineSaysSoAndTheTerminalShowsTheGraph) {
    PtyProgram program;
    Start(program, GetParam().environment);
    const std::string line = std::string("krivka: KRIVKA_DISPLAY=window: ") + GetParam().why;
    // Before everything else, once, ending in the choice by the terminal.
    EXPECT_EQ(program.received.rfind(line, 0), 0u) << program.received;
    EXPECT_EQ(Occurrences(program.received, "KRIVKA_DISPLAY"), 1) << program.received;
    const size_t end = program.received.find('\n');
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(program.received.rfind("; choosing by the terminal", end), std::string::npos)
        << program.received.substr(0, end);
    // A terminal that does not answer gets braille, as auto gives it.
    TypeInto(program, "sin(x)\r");
    ASSERT_TRUE(AwaitOutput(program, "\x1b[?1049h", 1, windowWaitMs)) << program.received;
    ASSERT_TRUE(AwaitOutput(program, "\xe2\xa0", 1, windowWaitMs));
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
    // Said again after the terminal is put back, where the intro no longer covers it.
    EXPECT_EQ(Occurrences(program.received, line), 2) << program.received;
    EXPECT_GT(program.received.rfind(line), program.received.rfind("\x1b[?25h"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, WithoutDisplayServer,
    testing::Values(MissingServerCase{"no_display_named",
                                      {"DISPLAY="},
                                      "no display server to open a window on: neither DISPLAY nor "
                                      "WAYLAND_DISPLAY is set"},
                    MissingServerCase{
                        "a_display_nobody_serves",
                        {"DISPLAY=:4093"},
                        "no display server answers at DISPLAY=:4093 (nothing listens there)"}),
    [](const testing::TestParamInfo<MissingServerCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
