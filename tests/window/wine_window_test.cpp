// KRIVKA_DISPLAY=window in the Windows program: krivka.exe under wine in a pseudo-terminal, its
// Win32 window on an X server of the test's own, where wine shows it, read back and driven as
// the Linux program's window is. Run by the Windows build's tests (tests/wine/), which say where
// wine, its prefix and krivka.exe are.
#include <gtest/gtest.h>

#include <cstdlib>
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

std::string Given(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class WineWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() { serverStarted = StartXvfb(server, 2000, 1200, whyNoServer); }
    static void TearDownTestSuite() { StopXvfb(server); }

    void SetUp() override {
        wine = Given("KRIVKA_WINE");
        prefix = Given("KRIVKA_WINE_PREFIX");
        program = Given("KRIVKA_WINDOWS_PROGRAM");
        if (wine.empty() || prefix.empty() || program.empty())
            GTEST_SKIP() << "KRIVKA_WINE, KRIVKA_WINE_PREFIX and KRIVKA_WINDOWS_PROGRAM not given";
        if (!serverStarted) GTEST_SKIP() << whyNoServer;
        folder = MakeTemporaryFolder("krivka-wine-window");
        ASSERT_FALSE(folder.empty());
        std::filesystem::copy_file(program, folder + "/krivka.exe");
        std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", folder + "/help.txt");
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    static XvfbServer server;
    static bool serverStarted;
    static std::string whyNoServer;
    std::string wine, prefix, program, folder;
};

XvfbServer WineWindow::server;
bool WineWindow::serverStarted = false;
std::string WineWindow::whyNoServer;

TEST_F(WineWindow, ShowsTheScreenAtEverySizeAndClosesOnAKeyTheCloseButtonOrTheConsole) {
    PtyProgram krivka;
    ASSERT_TRUE(StartInPty(
        krivka, {wine, "krivka.exe"},
        {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
         "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "DISPLAY=" + server.display,
         "WAYLAND_DISPLAY=", "KRIVKA_DISPLAY=window", "TERM=xterm"},
        folder));
    // wine's first start in a prefix may take a while.
    ASSERT_TRUE(AwaitOutput(krivka, prompt, 1, 6 * windowWaitMs)) << krivka.received;
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    TypeInto(krivka, "sin(x)\r");
    const Window window = x.AwaitWindow("sin(x)", true, windowWaitMs);
    ASSERT_NE(window, 0u) << krivka.received;
    EXPECT_EQ(x.Title(window), "sin(x) - krivka");
    const DrawnGraph sine = DrawGraph("sin(x)", 16);
    EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(sine, 640, 480)), "");
    struct Size {
        int width, height;
        const char* what;
    };
    const Size sizes[] = {{1280, 960, "factor 2"},
                          {1000, 700, "factor 1 centred on black"},
                          {400, 300, "reduced, its labels kept"}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        x.Resize(window, size.width, size.height);
        EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(sine, size.width, size.height)), "");
    }
    // A modifier alone sends nothing, as in the console: the graph stays.
    x.SendKey(window, "Shift_L");
    EXPECT_FALSE(x.AwaitHidden(window, 300));
    x.SendKey(window, "space");
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(krivka, prompt, 2, windowWaitMs)) << krivka.received;

    // The same window for the next graph, closed by its close button.
    TypeInto(krivka, "cos(x)\r");
    const Window again = x.AwaitWindow("cos(x)", true, windowWaitMs);
    EXPECT_EQ(again, window);
    EXPECT_EQ(x.Title(again), "cos(x) - krivka");
    x.Resize(again, 640, 480);
    EXPECT_EQ(AwaitPicture(x, again, ExpectedWindow(DrawGraph("cos(x)", 16), 640, 480)), "");
    x.AskToClose(again);
    EXPECT_TRUE(x.AwaitHidden(again, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(krivka, prompt, 3, windowWaitMs)) << krivka.received;

    // A key in the console closes it too.
    TypeInto(krivka, "x^2/8\r");
    ASSERT_EQ(x.AwaitWindow("x^2/8", true, windowWaitMs), window) << krivka.received;
    TypeInto(krivka, "q");
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(krivka, prompt, 4, windowWaitMs)) << krivka.received;
    TypeInto(krivka, "\r");
    ASSERT_TRUE(AwaitEnd(krivka, windowWaitMs));
    EXPECT_EQ(krivka.exitCode, 0);
}

// The output without the control sequences wine's console draws with (ESC [ ... final byte),
// where wine draws every character apart.
std::string WithoutCsi(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output.compare(i, 2, "\x1b[") != 0) {
            text += output[i];
            continue;
        }
        size_t end = i + 2;
        while (end < output.size() && (output[end] < 0x40 || output[end] > 0x7e)) ++end;
        i = end;
    }
    return text;
}

// A value from outside quoted in a message reaches the console with its controls as '?', as in
// the Linux program.
TEST_F(WineWindow, AMessageShowsTheSettingSafely) {
    PtyProgram krivka;
    ASSERT_TRUE(StartInPty(
        krivka, {wine, "krivka.exe"},
        {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
         "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "DISPLAY=" + server.display,
         "WAYLAND_DISPLAY=", "KRIVKA_DISPLAY=bogus\x1b]0;PWNED\x07", "TERM=xterm"},
        folder));
    ASSERT_TRUE(AwaitOutput(krivka, prompt, 1, 6 * windowWaitMs)) << krivka.received;
    EXPECT_NE(WithoutCsi(krivka.received).find("KRIVKA_DISPLAY=bogus?]0;PWNED?"), std::string::npos)
        << krivka.received;
    EXPECT_EQ(krivka.received.find("\x1b]0;PWNED"), std::string::npos) << krivka.received;
    TypeInto(krivka, "\r");
    ASSERT_TRUE(AwaitEnd(krivka, windowWaitMs));
    EXPECT_EQ(krivka.exitCode, 0);
}

}  // namespace
