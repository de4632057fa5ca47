// KRIVKA_DISPLAY=window when things go wrong: the X server killed, the window destroyed by
// another client, a server that never answers, a stop; and what the window leaves behind and
// loads. The built program in a pseudo-terminal, each test on an X server of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/support/drawn_graph.h"
#include "tests/window/pty_program.h"
#include "tests/window/window_pictures.h"
#include "tests/window/x_client.h"
#include "tests/window/xvfb_server.h"

namespace {

// Runs the built program in a pseudo-terminal, takes its window away or withholds it, and checks
// where graphs and messages go, which processes and files remain and which libraries get loaded.
// The fixture gives each test an X server and a folder; Start returns at the first prompt,
// ShowSine brings up a window, and EndAtThePrompt checks the way out. What the program writes
// gathers in program.received, and waits name the how-manieth occurrence they want, so a step
// added to a test shifts the counts after it. An XClient watches the same server from outside.
const std::string braille = "\xe2\xa0";
const std::string alternateScreen = "\x1b[?1049h";
const std::string lostLine =
    "krivka: the window is lost: the connection to the display server was lost; the graphs are "
    "shown in the terminal";

// Under CI every test must run: a missing program is a failure there, a skip elsewhere.
bool InCi() {
    // Only the exact text "true" counts: with CI unset or set to "1" a missing program leads to a
    // skip.
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

class WindowFailures : public testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        // FAIL and GTEST_SKIP both return from SetUp, and the test body is then not run. TearDown
        // still is, which is why it has to cope with a folder that was never made.
        if (!StartXvfb(server, 1024, 768, whyNot)) {
            if (InCi()) FAIL() << whyNot;
            GTEST_SKIP() << whyNot;
        }
        folder = MakeTemporaryFolder("krivka-window-failures");
        ASSERT_FALSE(folder.empty());
        // This copy is the one file of the fixture's own in the folder;
        // NoProcessOutlivesTheRunAndNoFileIsWritten lists the folder's contents exactly, so
        // another file put here has to be added there.
        std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", folder + "/help.txt");
    }
    void TearDown() override {
        StopXvfb(server);
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    void Start(PtyProgram& program, std::vector<std::string> environment = {}, bool asJob = false) {
        std::vector<std::string> variables{"KRIVKA_DISPLAY=window",
                                           "DISPLAY=" + server.display,
                                           "WAYLAND_DISPLAY=",
                                           "SDL_VIDEODRIVER=",
                                           "LANG=C.UTF-8",
                                           "TERM=xterm",
                                           "TMUX=",
                                           "TMUX_PANE=",
                                           "STY=",
                                           "LSAN_OPTIONS=suppressions=" KRIVKA_SOURCE_DIR
                                           "/tests/window/leaks_outside_krivka.supp"};
        // The caller's settings go last and may repeat a name from the list above: the mute
        // server's test passes a second DISPLAY and OutsideText a second KRIVKA_DISPLAY. Those
        // tests need the later entry to be the one that counts.
        variables.insert(variables.end(), environment.begin(), environment.end());
        ASSERT_TRUE(StartInPty(program, {KRIVKA_BINARY}, variables, folder, false, asJob));
        ASSERT_TRUE(AwaitOutput(program, prompt, 1, windowWaitMs)) << program.received;
    }

    // Shows sin(x) and waits for it in the window.
    Window ShowSine(PtyProgram& program, XClient& x) {
        // The carriage return is what the Enter key sends. The function returns a value, so it
        // cannot use ASSERT; it records the failure with EXPECT and returns 0, and the callers
        // assert on the result to stop their test.
        TypeInto(program, "sin(x)\r");
        const Window window = x.AwaitWindow("sin(x)", true, windowWaitMs);
        EXPECT_NE(window, 0u) << program.received;
        return window;
    }

    // The terminal shows a graph (braille) after from, the count-th time the graph's screen is
    // entered.
    static bool AwaitGraphInTerminal(PtyProgram& program, int count) {
        // The count covers the whole run: the second graph shown in the terminal is awaited with
        // 2, even if the first was left long ago.
        if (!AwaitOutput(program, alternateScreen, count, windowWaitMs)) return false;
        // The search for dots starts at the latest entry of the screen, or an earlier graph's
        // output would satisfy it at once.
        const size_t at = program.received.rfind(alternateScreen);
        const long long deadline = NowMs() + windowWaitMs;
        // The two bytes begin the UTF-8 form of U+2800 to U+283F: U+2801 is E2 A0 81, while U+2840
        // is already E2 A1 80. So at least one cell has to have its dots in the upper three rows
        // only, which a drawn curve soon gives.
        while (program.received.find(braille, at) == std::string::npos) {
            if (NowMs() > deadline) return false;
            AwaitOutput(program, "\x7f\x7f\x7f", 1, 50);  // reads on for a while
        }
        return true;
    }

    // Ends the dialogue from the prompt and checks the way out: exit 0, the terminal's modes as
    // they were, the line said again after the terminal is put back.
    static void EndAtThePrompt(PtyProgram& program, const std::string& line) {
        // An empty line at the prompt ends the program, so the caller must first have left any
        // graph and seen the prompt again.
        TypeInto(program, "\r");
        ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
        EXPECT_EQ(program.exitCode, 0);
        termios after{};
        // On Linux the master side reports the modes of the pseudo-terminal itself, so they can
        // still be read after the program has ended.
        ASSERT_EQ(tcgetattr(program.master, &after), 0);
        EXPECT_EQ(after.c_lflag, program.startModes.c_lflag);
        EXPECT_EQ(after.c_iflag, program.startModes.c_iflag);
        // Exactly two: once when the event happened and once on the way out. One would mean that
        // the repeat is missing, three that something was said again in between. The next check
        // wants the last of them behind the last "show cursor" sequence, where it stays readable
        // on the restored screen.
        EXPECT_EQ(Occurrences(program.received, line), 2) << program.received;
        EXPECT_GT(program.received.rfind(line), program.received.rfind("\x1b[?25h"));
        // Every loss said gives its reason.
        EXPECT_EQ(program.received.find("the window is lost: ;"), std::string::npos)
            << program.received;
    }

    XvfbServer server;
    std::string folder;
};

TEST_F(WindowFailures, TheServerKilledWithAGraphShownLeavesTheGraphsToTheTerminal) {
    PtyProgram program;
    Start(program);
    {
        // The client lives in a block of its own so that its connection is closed before the
        // server is killed. Xlib ends the whole process when a connection breaks under it, which
        // would take the test program down too.
        XClient x(server.display);
        ASSERT_TRUE(x.Connected());
        ASSERT_NE(ShowSine(program, x), 0u);
    }
    StopXvfb(server);
    // Nothing is typed between the kill and this wait: the program has to notice the loss by
    // itself while the graph is up.
    ASSERT_TRUE(AwaitOutput(program, lostLine, 1, windowWaitMs)) << program.received;
    // The same graph, now in the terminal, after the line.
    ASSERT_TRUE(AwaitGraphInTerminal(program, 1)) << program.received;
    EXPECT_LT(program.received.find(lostLine), program.received.find(alternateScreen));
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    // The window is not tried again: this graph goes straight to the terminal, and the loss is not
    // announced a second time, which EndAtThePrompt confirms by its count.
    TypeInto(program, "cos(x)\r");
    ASSERT_TRUE(AwaitGraphInTerminal(program, 2)) << program.received;
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 3, windowWaitMs));
    EndAtThePrompt(program, lostLine);
}

TEST_F(WindowFailures, TheServerKilledAtThePromptLeavesTheNextGraphToTheTerminal) {
    PtyProgram program;
    Start(program);
    {
        XClient x(server.display);
        ASSERT_TRUE(x.Connected());
        const Window window = ShowSine(program, x);
        ASSERT_NE(window, 0u);
        // The key goes to the terminal, not to the window, and still closes the graph. The window
        // is hidden and the prompt is back before the server is stopped, so no graph is up when
        // the connection breaks.
        TypeInto(program, "q");
        EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
        ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    }
    StopXvfb(server);
    // The loss may be noticed at the kill or only when this graph needs the window; the wait below
    // accepts either, as long as the line is said and the graph appears.
    TypeInto(program, "cos(x)\r");
    ASSERT_TRUE(AwaitOutput(program, lostLine, 1, windowWaitMs)) << program.received;
    ASSERT_TRUE(AwaitGraphInTerminal(program, 1)) << program.received;
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 3, windowWaitMs));
    EndAtThePrompt(program, lostLine);
}

TEST_F(WindowFailures, TheWindowDestroyedByAnotherClientLeavesTheGraphsToTheTerminal) {
    PtyProgram program;
    Start(program);
    // The server stays alive in this test, so the client may stay connected to the end and look
    // for windows afterwards.
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    const Window window = ShowSine(program, x);
    ASSERT_NE(window, 0u);
    x.Destroy(window);
    const std::string line =
        "krivka: the window is lost: the window was destroyed from outside; the graphs are shown "
        "in the terminal";
    ASSERT_TRUE(AwaitOutput(program, line, 1, windowWaitMs)) << program.received;
    // The sine is not typed again: the graph that was in the window has to move to the terminal by
    // itself.
    ASSERT_TRUE(AwaitGraphInTerminal(program, 1)) << program.received;
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    // No window any more: the next graph is the terminal's too.
    TypeInto(program, "cos(x)\r");
    ASSERT_TRUE(AwaitGraphInTerminal(program, 2)) << program.received;
    // With false, hidden windows are searched as well, so 0 means that no top-level window bears
    // this title, not merely that none is visible.
    EXPECT_EQ(x.FindWindow("cos(x)", false), 0u);
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 3, windowWaitMs));
    EndAtThePrompt(program, line);
}

// A display of the test's own where a Unix socket takes every connection and never writes.
class MuteServer {
  public:
    // Tries the display numbers 4000 to 4089 in turn until one can be bound and listened on. If
    // 4000 is taken, its socket is closed and 4001 is tried. When none is free, display stays
    // empty and no thread is started, which the test checks before it goes on.
    MuteServer() {
        for (int number = 4000; number < 4090 && listener < 0; ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Abstract, as Xlib tries first: nothing is left on the disk.
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            // The first byte of sun_path stays 0, which on Linux marks a name in the abstract
            // namespace; the readable name begins after it.
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            // The length is part of an abstract name: for X4000 it is 2 bytes of family, the zero
            // byte and 20 characters, 23 in all. Passing the size of the whole structure would add
            // trailing zeros to the name, and a client asking for the plain name would not find
            // it.
            const socklen_t size =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            struct stat file {};
            // A socket file of that name means that another display server uses the number, even
            // if the abstract name is free.
            if (stat(path.c_str(), &file) != 0 &&
                bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 8) == 0) {
                listener = fd;
                display = ":" + std::to_string(number);
            } else {
                close(fd);
            }
        }
        // Started last, when listener has its final value: the thread reads it without a lock.
        if (listener >= 0) taker = std::thread([this] { TakeConnections(); });
    }
    ~MuteServer() {
        // The order matters: the thread polls listener and appends to taken, so it has to be
        // joined before either is touched here. Without a free number there is no thread, and join
        // would throw.
        stop = true;
        if (taker.joinable()) taker.join();
        for (int fd : taken) close(fd);
        if (listener >= 0) close(listener);
    }
    std::string display;  // "" where no number was free

  private:
    void TakeConnections() {
        while (!stop) {
            pollfd ready{listener, POLLIN, 0};
            // The short timeout lets the loop look at stop about every 20 ms, so the destructor
            // does not hang when no client comes.
            if (poll(&ready, 1, 20) <= 0) continue;
            const int fd = accept(listener, nullptr, nullptr);
            // The connection is kept open and unanswered. Closing it would show the client an end
            // of file, and the case tested here is silence.
            if (fd >= 0) taken.push_back(fd);
        }
    }
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread taker;
    std::vector<int> taken;
};

TEST_F(WindowFailures, AServerThatNeverAnswersIsGivenUpAndTheIntroFollows) {
    MuteServer mute;
    ASSERT_FALSE(mute.display.empty());
    PtyProgram program;
    const long long started = NowMs();
    Start(program, {"DISPLAY=" + mute.display});
    // Start returns at the first prompt, so this spans the launch and the whole wait for the
    // server. Only a lower limit is checked, since a slow machine can lengthen it but not shorten
    // it.
    const long long introAfter = NowMs() - started;
    const std::string line =
        "krivka: KRIVKA_DISPLAY=window: no display server answers at DISPLAY=" + mute.display +
        " (it took the connection and did not answer within 1 s); choosing "
        "by the terminal";
    // rfind with position 0 can match only at the very start, so the message has to be the first
    // thing the program writes, ahead of the intro.
    EXPECT_EQ(program.received.rfind(line, 0), 0u) << program.received;
    // The bound holds however busy the machine: nothing is waited for without it.
    EXPECT_GE(introAfter, 1000);
    TypeInto(program, "sin(x)\r");
    ASSERT_TRUE(AwaitGraphInTerminal(program, 1)) << program.received;
    TypeInto(program, " ");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    EndAtThePrompt(program, line);
}

// The processes whose environment holds the mark, this test's own excepted.
std::vector<std::string> MarkedProcesses(const std::string& mark) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        // Keeps the process directories, such as "1234", and passes over entries like "self" or
        // "meminfo".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (name == std::to_string(getpid())) continue;
        // A child inherits the environment, so the mark finds descendants even after their parent
        // has ended and they belong to another one. A process that ends meanwhile, or whose
        // environment may not be read, gives an empty text and no match.
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(environ)),
                              std::istreambuf_iterator<char>());
        if (all.find(mark) == std::string::npos) continue;
        std::ifstream command(entry.path() / "comm");
        std::string comm;
        std::getline(command, comm);
        found.push_back(name + " " + comm);
    }
    return found;
}

// Directories are listed as well as files, at every depth, so even an empty directory left behind
// shows up. The folder itself is not in the list.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        files.push_back(entry.path().string());
    return files;
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    // Goes through the entries between colons; "<=" and min let the last one, which has no colon
    // after it, be handled like the rest. For "/bin:/usr/bin" the entry ends are 4 and 13, then
    // start becomes 14, past the size of 13, and the loop stops.
    for (size_t start = 0; start <= rest.size();) {
        const size_t end = std::min(rest.find(':', start), rest.size());
        if (access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Where no session bus is named, the bus library would start one for SDL (dbus-launch, with a
// daemon that stays and files in HOME): nothing of it outlives the program, nothing is written.
TEST_F(WindowFailures, NoProcessOutlivesTheRunAndNoFileIsWritten) {
    // Without dbus-launch no daemon could be started in any case, and the test would pass without
    // showing anything.
    if (!OnPath("dbus-launch")) {
        if (InCi()) FAIL() << "dbus-launch (dbus-x11) is not installed";
        GTEST_SKIP() << "dbus-launch (dbus-x11) is not installed";
    }
    const std::string home = folder + "/home";
    const std::string runtime = folder + "/run";
    ASSERT_TRUE(std::filesystem::create_directory(home));
    ASSERT_TRUE(std::filesystem::create_directory(runtime));
    // The runtime directory has to be open to its owner alone; one made with the usual rights
    // might be refused by the libraries that use it.
    chmod(runtime.c_str(), 0700);
    // The folder's name makes the mark this run's own, so tests running at the same time do not
    // find each other's processes.
    const std::string mark = "KRIVKA_TEST_MARK=" + folder;
    ASSERT_TRUE(MarkedProcesses(mark).empty());
    PtyProgram program;
    Start(program, {"DBUS_SESSION_BUS_ADDRESS=", "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime,
                    "XDG_CACHE_HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", mark});
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    const Window window = ShowSine(program, x);
    ASSERT_NE(window, 0u);
    x.SendKey(window, "space");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
    // A daemon that was started would still be there after a moment.
    poll(nullptr, 0, 300);
    EXPECT_EQ(MarkedProcesses(mark), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(home), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(runtime), std::vector<std::string>{});
    std::vector<std::string> all = FilesUnder(folder);
    // The directory iterator promises no order. Sorted, help.txt comes before home, and home
    // before run.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{folder + "/help.txt", home, runtime}));
}

// The window's pixels are the program's own, sent as they are: no OpenGL, no shader compiler.
TEST_F(WindowFailures, NoOpenGlIsLoaded) {
    PtyProgram program;
    Start(program);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    const Window window = ShowSine(program, x);
    ASSERT_NE(window, 0u);
    // The picture is awaited before the maps are read, so that whatever the program loads in order
    // to draw is already mapped.
    EXPECT_EQ(AwaitPicture(x, window, ExpectedWindow(DrawGraph("sin(x)", 16), 640, 480)), "");
    std::ifstream maps("/proc/" + std::to_string(program.pid) + "/maps");
    std::string line, loaded;
    bool sdl = false;
    while (std::getline(maps, line)) {
        // Serves as a control: a list without SDL would not be that of the program showing the
        // window, and finding no OpenGL in it would prove nothing.
        sdl |= line.find("libSDL2") != std::string::npos;
        for (const char* graphics : {"libGL", "libEGL", "libGLES", "libLLVM", "_dri.so"}) {
            // Parts of names are enough: a libGLESv2 line matches both "libGL" and "libGLES" and
            // is added twice, which does no harm because only an empty result passes.
            if (line.find(graphics) != std::string::npos) loaded += line + "\n";
        }
    }
    EXPECT_TRUE(sdl) << "the maps of another process were read";
    EXPECT_EQ(loaded, "");
    x.SendKey(window, "space");
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs));
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
}

// Ctrl-Z takes the window away as it takes the terminal's pictures away; the continue shows it
// again with its graph.
TEST_F(WindowFailures, CtrlZHidesTheWindowAndTheContinueShowsItsGraphAgain) {
    PtyProgram program;
    // Started as a job, so that there is a process group to stop and to continue; program.job is
    // used for both below.
    Start(program, {}, true);
    XClient x(server.display);
    ASSERT_TRUE(x.Connected());
    const Window window = ShowSine(program, x);
    ASSERT_NE(window, 0u);
    const RgbImage expected = ExpectedWindow(DrawGraph("sin(x)", 16), 640, 480);
    EXPECT_EQ(AwaitPicture(x, window, expected), "");
    TypeInto(program, "\x1a");
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    // Stopped, with the terminal put back.
    const long long deadline = NowMs() + windowWaitMs;
    std::string state;
    while (state != "T" && NowMs() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(program.job) + "/stat");
        std::string all;
        std::getline(stat, all);
        // The state letter follows the command name, which stands in parentheses and may contain
        // some itself, hence the last one is sought. In "123 (krivka) S 1" it is at 11, and the
        // letter is at 13.
        const size_t close = all.rfind(')');
        state = close != std::string::npos ? all.substr(close + 2, 1) : "";
        if (state != "T") poll(nullptr, 0, 10);
    }
    ASSERT_EQ(state, "T");
    termios stopped{};
    ASSERT_EQ(tcgetattr(program.master, &stopped), 0);
    EXPECT_EQ(stopped.c_lflag, program.startModes.c_lflag);
    // The negative number sends the signal to the whole process group, as a shell's fg does.
    kill(-program.job, SIGCONT);
    // The same window number has to come back: the window was hidden during the stop, not
    // destroyed and made anew.
    ASSERT_EQ(x.AwaitWindow("sin(x)", true, windowWaitMs), window);
    EXPECT_EQ(AwaitPicture(x, window, expected), "");
    x.SendKey(window, "space");
    EXPECT_TRUE(x.AwaitHidden(window, windowWaitMs));
    ASSERT_TRUE(AwaitOutput(program, prompt, 2, windowWaitMs)) << program.received;
    TypeInto(program, "\r");
    ASSERT_TRUE(AwaitEnd(program, windowWaitMs));
    EXPECT_EQ(program.exitCode, 0);
}

// One way of bringing control characters into a message: name becomes part of the test's name,
// environment is added to what Start sets.
struct MessageCase {
    const char* name;
    std::vector<std::string> environment;
};

// GoogleTest finds this by the type's namespace and prints the case by its name; otherwise it
// would print the bytes of the structure.
void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

class OutsideText : public WindowFailures, public testing::WithParamInterface<MessageCase> {};

// A value from outside quoted in a message reaches the terminal with its controls as '?', as
// help.txt does.
TEST_P(OutsideText, IsShownSafelyInTheMessages) {
    PtyProgram program;
    Start(program, GetParam().environment);
    // The setting holds ESC and BEL around a sequence that sets a terminal's title; each of the
    // two has to arrive as one '?'. EndAtThePrompt counts this fragment, so both the first message
    // and its repeat at the end are checked.
    EndAtThePrompt(program, "?]0;PWNED?");
    EXPECT_EQ(program.received.find("\x1b]0;PWNED"), std::string::npos) << program.received;
}

// The cases reach the messages through the setting itself, through DISPLAY, and through
// WAYLAND_DISPLAY with DISPLAY emptied. The names given by the last argument may hold only
// letters, digits and underscores, as they end up in the test's full name.
INSTANTIATE_TEST_SUITE_P(
    Messages, OutsideText,
    testing::Values(MessageCase{"display_setting", {"KRIVKA_DISPLAY=bogus\x1b]0;PWNED\x07"}},
                    MessageCase{"x11_display", {"DISPLAY=:4093\x1b]0;PWNED\x07"}},
                    MessageCase{"wayland_display",
                                {"DISPLAY=", "XDG_RUNTIME_DIR=/nonexistent-krivka-test",
                                 "WAYLAND_DISPLAY=w\x1b]0;PWNED\x07"}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

}  // namespace
