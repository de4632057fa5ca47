// The built program in tmux and in GNU screen, whose client runs on a pseudo-terminal this test
// holds as the terminal outside: it answers as xterm with Sixel or as kitty would and reads what
// the multiplexer passes on. The graph arrives there whole, over the pane; the pane's title and
// tmux's options are as they were after every way out; with passthrough off only text and the one
// line come.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pictures/framebuffer.h"
#include "platform/screen/multiplexer.h"
#include "plot/plot.h"
#include "tests/support/child_program.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/kitty_decode.h"
#include "tests/support/sixel_decode.h"

extern char** environ;

namespace {

// xterm -ti vt340, kitty 0.26.5, and VTE 0.70 (GNOME Terminal), which shows no pixels and
// answers neither the kitty query nor the cell size.
enum class Outer { XtermSixel, Kitty, Vte };

// The replies of the terminal outside to what reaches it, in the order asked.
std::string AnswerOf(Outer outer, const std::string& query) {
    const bool kitty = outer == Outer::Kitty;
    // The cursor's place, asked after it was put in the last cell of the 80x26 cells.
    if (query == "\x1b[6n") return "\x1b[26;80R";
    if (outer == Outer::Vte) {
        if (query == "\x1b[c") return "\x1b[?65;1;9c";
        if (query == "\x1b[>c") return "\x1b[>65;7000;1c";
        if (query == "\x1b[5n") return "\x1b[0n";
        return "";
    }
    if (query == "\x1b[c") return kitty ? "\x1b[?62;c" : "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    if (query == "\x1b[>c") return kitty ? "\x1b[>1;4000;29c" : "\x1b[>41;379;0c";
    if (query == "\x1b[>q") return kitty ? "\x1bP>|kitty(0.26.5)\x1b\\" : "\x1bP>|XTerm(379)\x1b\\";
    if (query == "\x1b[5n") return "\x1b[0n";
    if (query == "\x1b[16t") return "\x1b[6;20;10t";
    if (query == "\x1b[?2;4;0S") return kitty ? "" : "\x1b[?2;0;1000;1000S";
    if (query.rfind("\x1b_Gi=31", 0) == 0) return kitty ? "\x1b_Gi=31;OK\x1b\\" : "";
    return "";
}

// Debian's tmux 3.5a, which draws Sixel itself, where `make tmux-3.5a` put it into the build
// tree; "" where it is not there.
std::string NewerTmux() {
    return access(KRIVKA_TMUX_35, X_OK) == 0 ? KRIVKA_TMUX_35 : "";
}

// What a test says where the newer tmux is missing; under CI it fails instead of skipping.
const char* const newerTmuxMissing = "tmux 3.5a is not in the build tree: make tmux-3.5a";

// What the program says at the end where tmux holds the pictures back.
std::string PassthroughOffLines() {
    return std::string(passthroughOffLine) + "\n" + passthroughLastingLine + "\n";
}

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

const char* const queries[] = {"\x1b[c",   "\x1b[>c",      "\x1b[>q",    "\x1b[5n",
                               "\x1b[16t", "\x1b[?2;4;0S", "\x1b_Gi=31", "\x1b[6n"};

// Runs a program with these arguments and gives its standard output; while it runs, whileWaiting
// is called every 10 ms where given.
std::string Output(const std::vector<std::string>& arguments,
                   const std::function<void()>& whileWaiting = nullptr) {
    int out[2];
    if (pipe(out) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd in{out[0], POLLIN, 0};
        if (whileWaiting && poll(&in, 1, 10) == 0) {
            whileWaiting();
            continue;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

// The bytes from the first occurrence of begin to the end that follows it, both included.
std::string Between(const std::string& text, const std::string& begin, const std::string& end,
                    size_t from = 0) {
    const size_t start = text.find(begin, from);
    if (start == std::string::npos) return "";
    const size_t stop = text.find(end, start + begin.size());
    if (stop == std::string::npos) return "";
    return text.substr(start, stop + end.size() - start);
}

class TmuxSession : public testing::Test {
  protected:
    void SetUp() override {
        if (Output({tmux, "-V"}).rfind("tmux ", 0) != 0)
            GTEST_SKIP() << "needs Debian's package tmux";
        folder = MakeTemporaryFolder("krivka-tmux");
        ASSERT_FALSE(folder.empty());
        socket = folder + "/socket";
    }

    void TearDown() override {
        if (!socket.empty()) Run({tmux, "-S", socket, "kill-server"});
        // screen's session lives on in a daemon of its own once its client is gone.
        if (inScreen && !folder.empty())
            Run({"env", "SCREENDIR=" + folder + "/screens", "screen", "-S", "krivka", "-X",
                 "quit"});
        if (outer >= 0) close(outer);
        if (client > 0) {
            kill(client, SIGKILL);
            waitpid(client, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // tmux's client (or GNU screen, with inScreen) on a terminal of 80x26 cells of 10x20 pixels
    // that this test holds; the pane runs the program in the source folder, then keeps the pane
    // open. The program runs in a pane of its own on the right where split.
    void Start(Outer kind, bool passthrough, const std::string& display = "", bool split = false,
               bool shell = false) {
        outerKind = kind;
        std::ofstream(folder + "/tmux.conf")
            << "set -g allow-passthrough " << (passthrough ? "on" : "off") << "\n"
            << "set -g focus-events on\n";
        std::filesystem::create_directory(folder + "/screens");
        std::filesystem::permissions(folder + "/screens", std::filesystem::perms::owner_all);
        std::ofstream(folder + "/screenrc") << "startup_message off\n";
        const std::string run = "'" + std::string(KRIVKA_BINARY) + "' 2>'" + folder +
                                "/errors'; echo $? >'" + folder + "/exit'";
        std::ofstream(folder + "/run") << run << "\n";
        if (!paneTmux.empty()) {
            std::filesystem::create_directory(folder + "/fake");
            std::ofstream(folder + "/fake/tmux") << "#!/bin/sh\n" << paneTmux << "\n";
            std::filesystem::permissions(folder + "/fake/tmux", std::filesystem::perms::owner_all);
        }
        std::ofstream(folder + "/pane.sh")
            << "cd '" << KRIVKA_SOURCE_DIR << "'\n"
            << (paneTmux.empty() ? "" : "export PATH='" + folder + "/fake':\"$PATH\"\n")
            << (display.empty() ? "" : "export KRIVKA_DISPLAY=" + display + "\n")
            // A shell with job control, for Ctrl-Z and fg, which the test types the program's
            // command into; else Ctrl-C and Ctrl-\ reach the whole pane: the shell waits them
            // out, the program gets them at their default.
            << (shell ? "export PS1='ready> '\nexec bash --norc --noprofile -i\n"
                      : "trap : INT QUIT\n" + run + "\nexec sleep 60\n");
        outer = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(outer, 0);
        ASSERT_EQ(grantpt(outer), 0);
        ASSERT_EQ(unlockpt(outer), 0);
        const std::string terminalName = ptsname(outer);
        const std::string term = kind == Outer::Kitty ? "TERM=xterm-kitty" : "TERM=xterm-256color";
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("TMUX", 0) == 0 || entry.rfind("STY=", 0) == 0 ||
                entry.rfind("TERM=", 0) == 0 || entry.rfind("KRIVKA_", 0) == 0)
                continue;
            environment.push_back(entry);
        }
        environment.push_back(term);
        environment.push_back("LC_ALL=C.UTF-8");
        environment.push_back("SCREENDIR=" + folder + "/screens");
        // The pane's own tmux commands, the program's included, find the same tmux.
        const std::string folderOfTmux =
            tmux.find('/') == std::string::npos ? "" : tmux.substr(0, tmux.rfind('/'));
        for (std::string& entry : environment) {
            if (!folderOfTmux.empty() && entry.rfind("PATH=", 0) == 0)
                entry = "PATH=" + folderOfTmux + ":" + entry.substr(5);
        }
        std::vector<std::string> arguments = {tmux,
                                              "-S",
                                              socket,
                                              "-f",
                                              folder + "/tmux.conf",
                                              "new-session",
                                              "sh",
                                              folder + "/pane.sh"};
        if (split) {
            arguments[6] = "sleep 60";
            arguments.insert(arguments.end(),
                             {";", "split-window", "-h", "-l", "40", "sh", folder + "/pane.sh"});
            arguments.erase(arguments.begin() + 7);
        }
        if (inScreen)
            arguments = {"screen", "-c", folder + "/screenrc", "-S",
                         "krivka", "sh", folder + "/pane.sh"};
        client = fork();
        if (client == 0) {
            setsid();
            const int tty = open(terminalName.c_str(), O_RDWR);
            if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(120);
            winsize size{};
            size.ws_col = 80;
            size.ws_row = 26;
            size.ws_xpixel = 800;
            size.ws_ypixel = 520;
            ioctl(tty, TIOCSWINSZ, &size);
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(tty, fd);
            std::vector<char*> argv, envp;
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            for (std::string& e : environment) envp.push_back(e.data());
            envp.push_back(nullptr);
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (shell) {
            // The program is the job itself, as a user starts it; its exit code is asked for
            // once it ended (ExitCode).
            ASSERT_TRUE(WaitForPane("ready>")) << PaneText();
            Type("'" + std::string(KRIVKA_BINARY) + "' 2>'" + folder + "/errors'\r");
            inShell = true;
        }
        ASSERT_TRUE(WaitForPane("f(x):="));
        ASSERT_TRUE(AwaitAllWrittenOutside());
        titleBefore = Title();
        optionsBefore = Options();
    }

    // A tmux or screen command, while which the terminal outside answers what reaches it, as a
    // terminal does at once: the program waits a bounded time for the answers to its probes.
    std::string Run(const std::vector<std::string>& arguments) {
        return Output(arguments, [this] { Pump(1); });
    }

    std::string Title() {
        if (inScreen) return Run({"screen", "-S", "krivka", "-Q", "title"});
        return Pane("#{pane_title}");
    }

    // Reads what tmux sends to the terminal outside for waitMs, answering its queries.
    void Pump(int waitMs) {
        const long long end = NowMs() + waitMs;
        for (long long now = NowMs(); now < end; now = NowMs()) {
            pollfd in{outer, POLLIN, 0};
            if (poll(&in, 1, static_cast<int>(end - now)) <= 0) continue;
            char buffer[65536];
            const ssize_t n = read(outer, buffer, sizeof buffer);
            if (n <= 0) return;
            received.append(buffer, static_cast<size_t>(n));
            for (;;) {
                size_t first = std::string::npos;
                std::string found;
                for (const char* query : queries) {
                    const size_t at = received.find(query, answeredUpTo);
                    if (at < first) {
                        first = at;
                        found = query;
                    }
                }
                if (first == std::string::npos) break;
                answeredUpTo = first + found.size();
                const std::string reply = AnswerOf(outerKind, found);
                if (!reply.empty() && write(outer, reply.data(), reply.size()) < 0) return;
            }
        }
    }

    // Complete pictures that reached the terminal outside since from.
    int Pictures(size_t from) {
        int complete = 0;
        const bool kitty = outerKind == Outer::Kitty;
        // The program's own Sixel, or the one tmux 3.4 and later draw of it.
        const std::string begin = kitty ? "\x1b_Ga=T" : "q\"1;1;";
        for (size_t at = received.find(begin, from); at != std::string::npos;
             at = received.find(begin, at + 1)) {
            size_t end = kitty ? received.find("m=0;", at) : at;
            if (end != std::string::npos) end = received.find("\x1b\\", end);
            if (end == std::string::npos) break;
            ++complete;
        }
        return complete;
    }

    // The first whole kitty picture that reached the terminal outside since from, from its first
    // chunk to the end of its last; "" if none came. start: where it begins in received.
    std::string KittyPicture(size_t from, size_t* start = nullptr) {
        const size_t first = received.find("\x1b_Ga=T", from);
        if (first == std::string::npos) return "";
        const size_t last = received.find("m=0;", first);
        const size_t end = last == std::string::npos ? last : received.find("\x1b\\", last);
        if (end == std::string::npos) return "";
        if (start != nullptr) *start = first;
        return received.substr(first, end + 2 - first);
    }

    // The first whole Sixel picture that reached the terminal outside since from: the program's
    // own or the one tmux draws of it; "" if none came.
    std::string SixelPicture(size_t from) {
        const size_t raster = received.find("q\"1;1;", from);
        if (raster == std::string::npos) return "";
        return Between(received, "\x1bP", "\x1b\\", received.rfind("\x1bP", raster));
    }

    // Reads on until that many pictures came since from, at most for the deadline.
    void AwaitPictures(size_t from, int count) {
        for (long long end = NowMs() + giveUpMs; Pictures(from) < count && NowMs() < end;) Pump(50);
        // Whatever tmux sends right after the picture.
        Pump(200);
    }

    // Whether text reaches the terminal outside, from `from` on, within the deadline: tmux draws
    // its pane and passes strings on to the terminal outside in turns of its own.
    bool AwaitReceived(const std::string& text, size_t from) {
        for (long long end = NowMs() + giveUpMs;
             received.find(text, from) == std::string::npos && NowMs() < end;) {
            Pump(50);
        }
        return received.find(text, from) != std::string::npos;
    }

    // Whether all tmux had for the terminal outside has reached it, the probes it passed on
    // among it: tmux draws the pane before its client has written out what came with it, and
    // writes in order, so a message shown now in the status line comes after all of that.
    bool AwaitAllWrittenOutside() {
        if (inScreen) return true;
        const std::string mark = "krivka-test-mark-" + std::to_string(++marks);
        const size_t from = received.size();
        Run({tmux, "-S", socket, "display-message", "-d", "1", mark});
        return AwaitReceived(mark, from);
    }

    // Whether the pane's terminal has come to the size tmux gives the pane, which tmux may set
    // a moment after a change of the window's layout.
    bool AwaitPaneTerminalSize(const std::string& target) {
        for (long long end = NowMs() + giveUpMs; NowMs() < end; Pump(50)) {
            const std::string place = Run({tmux, "-S", socket, "display-message", "-p", "-t",
                                           target, "#{pane_width}x#{pane_height} #{pane_tty}"});
            const size_t space = place.find(' ');
            if (space == std::string::npos) continue;
            std::string tty = place.substr(space + 1);
            while (!tty.empty() && tty.back() == '\n') tty.pop_back();
            const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
            winsize size{};
            const bool known = fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0;
            if (fd >= 0) close(fd);
            if (known && place.substr(0, space) ==
                             std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row))
                return true;
        }
        return false;
    }

    void Type(const std::string& keys) {
        ASSERT_EQ(write(outer, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    std::string Pane(const std::string& format) {
        std::string text =
            Run({tmux, "-S", socket, "display-message", "-p", "-t", Target(), format});
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // The program's pane: the last one made.
    std::string Target() {
        std::string panes = Run({tmux, "-S", socket, "list-panes", "-F", "#{pane_id}"});
        while (!panes.empty() && panes.back() == '\n') panes.pop_back();
        return panes.substr(panes.rfind('\n') + 1);
    }

    std::string Options() {
        if (inScreen) return "";
        return Run({tmux, "-S", socket, "show-options", "-g"}) +
               Run({tmux, "-S", socket, "show-options", "-p", "-t", Target()}) +
               Run({tmux, "-S", socket, "show-options", "-s"}) +
               Run({tmux, "-S", socket, "show-window-options"});
    }

    // What the pane shows; in screen what reached the terminal outside since from.
    std::string PaneText(size_t from = 0) {
        if (inScreen) return received.substr(std::min(from, received.size()));
        return Run({tmux, "-S", socket, "capture-pane", "-p", "-t", Target()});
    }

    bool WaitForPane(const std::string& text, size_t from = 0) {
        for (int i = 0; i < 100; ++i) {
            Pump(100);
            if (PaneText(from).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The program, the one child of the pane's shell.
    pid_t Program() {
        const std::string shell =
            inScreen ? Output({"pgrep", "-f", folder + "/pane.sh"}) : Pane("#{pane_pid}");
        const std::string child =
            Output({"pgrep", "-P", shell.substr(0, shell.find('\n')), "krivka"});
        return child.empty() ? -1 : std::atoi(child.c_str());
    }

    // The program's exit code, once it ended; -1 if it did not within the deadline.
    int ExitCode() {
        if (inShell) {
            // The shell's prompt comes back under the program's last line.
            for (int i = 0; i < 100; ++i) {
                const std::string text = PaneText();
                const size_t prompt = text.rfind("ready>");
                if (prompt != std::string::npos && prompt > text.rfind("f(x):=")) break;
                Pump(100);
            }
            Type("echo $? >'" + folder + "/exit'\r");
            inShell = false;
        }
        for (int i = 0; i < 100; ++i) {
            Pump(100);
            std::ifstream file(folder + "/exit");
            int code = -1;
            if (file >> code) return code;
        }
        return -1;
    }

    std::string Errors() {
        std::ifstream file(folder + "/errors");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void ExpectPaneAsFound() {
        EXPECT_EQ(Title(), titleBefore);
        EXPECT_EQ(Options(), optionsBefore);
        if (inScreen) return;
        EXPECT_EQ(Pane("#{alternate_on}"), "0");
        EXPECT_EQ(Pane("#{cursor_flag}"), "1");
    }

    bool inScreen = false;
    bool inShell = false;
    std::string tmux = "tmux";  // the program, found on the PATH or by its path
    std::string paneTmux;       // where set, the script the program in the pane runs as tmux

    std::string folder;
    std::string socket;
    int outer = -1;
    pid_t client = -1;
    Outer outerKind = Outer::XtermSixel;
    std::string received;
    size_t answeredUpTo = 0;
    std::string titleBefore;
    std::string optionsBefore;
    int marks = 0;
};

std::string Problem(const Framebuffer& shown, const Framebuffer& screen) {
    if (shown.width != screen.width || shown.height != screen.height)
        return std::to_string(shown.width) + "x" + std::to_string(shown.height);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            if (shown.At(x, y) != screen.At(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

TEST_F(TmuxSession, XtermOutsideGetsTheGraphAsSixelWhole) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    Start(Outer::XtermSixel, true);
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    const std::string sixel = Between(received, "\x1bP0;0;0q", "\x1b\\", before);
    ASSERT_FALSE(sixel.empty()) << "no Sixel picture reached the terminal outside";
    // Placed at the pane's first cell: tmux does not put the cursor there for a passthrough.
    const size_t at = received.find(sixel, before);
    EXPECT_EQ(received.rfind("\x1b[1;1H", at), at - 6);
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(sixel, shown), "");
    EXPECT_EQ(Problem(shown, DrawGraph("sin(x)", 16).pixels), "");
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
    EXPECT_EQ(Errors(), "");
}

TEST_F(TmuxSession, KittyOutsideGetsTheGraphAsAKittyPictureDeletedAtTheEnd) {
    Start(Outer::Kitty, true);
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    size_t start = 0;
    const std::string picture = KittyPicture(before, &start);
    ASSERT_FALSE(picture.empty()) << "no kitty picture reached the terminal outside";
    EXPECT_EQ(received.rfind("\x1b[1;1H", start), start - 6);
    Framebuffer shown;
    ASSERT_EQ(DecodeKittyPicture("\x1b[H" + picture, shown), "");
    EXPECT_EQ(Problem(shown, DrawGraph("sin(x)", 16).pixels), "");
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    const std::string deleted = "\x1b_Ga=d,d=i,i=4247,q=2\x1b\\";
    EXPECT_TRUE(AwaitReceived(deleted, start + picture.size()));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

struct WayOut {
    const char* name;
    const char* keys;  // typed while the graph is shown
    int signal;        // sent to the program instead, where not 0
    int exitCode;
};

class TmuxWayOut : public TmuxSession, public testing::WithParamInterface<WayOut> {};

// Every way out while a kitty picture is shown outside: it is deleted there, and the pane is as
// found.
TEST_P(TmuxWayOut, LeavesThePaneAndTheTerminalOutsideAsFound) {
    Start(Outer::Kitty, true);
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    size_t shown = 0;
    ASSERT_FALSE(KittyPicture(before, &shown).empty());
    if (GetParam().signal != 0) {
        const pid_t program = Program();
        ASSERT_GT(program, 0);
        kill(program, GetParam().signal);
    } else {
        Type(GetParam().keys);
    }
    EXPECT_EQ(ExitCode(), GetParam().exitCode);
    EXPECT_TRUE(AwaitReceived("\x1b_Ga=d,d=i,i=4247,q=2\x1b\\", shown));
    ExpectPaneAsFound();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TmuxWayOut,
    testing::Values(WayOut{"enter_then_empty_line", " \r", 0, 0}, WayOut{"ctrl_c", "\x03", 0, 130},
                    WayOut{"ctrl_backslash", "\x1c", 0, 131}, WayOut{"end_of_input", " \x04", 0, 0},
                    WayOut{"hang_up", "", SIGHUP, 129}, WayOut{"terminate", "", SIGTERM, 143},
                    WayOut{"segmentation_fault", "", SIGSEGV, 139}),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(TmuxSession, PassthroughOffGivesBrailleAndTheOneLine) {
    Start(Outer::Kitty, false);
    const size_t before = received.size();
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForPane("\xe2\xa0"));
    EXPECT_EQ(received.find("\x1b_G", before), std::string::npos);
    EXPECT_EQ(received.find("\x1bP0;0;0q", before), std::string::npos);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Errors(), PassthroughOffLines());
    ExpectPaneAsFound();
}

class PassthroughOffWayOut : public TmuxSession, public testing::WithParamInterface<WayOut> {};

// Every ordinary way out says where tmux holds the pictures back, Ctrl-C and the end of input
// included.
TEST_P(PassthroughOffWayOut, SaysWhereToLetThePicturesThrough) {
    Start(Outer::Kitty, false);
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForPane("\xe2\xa0"));
    Type(GetParam().keys);
    EXPECT_EQ(ExitCode(), GetParam().exitCode);
    EXPECT_EQ(Errors(), PassthroughOffLines());
    ExpectPaneAsFound();
}

INSTANTIATE_TEST_SUITE_P(Ways, PassthroughOffWayOut,
                         testing::Values(WayOut{"enter_then_empty_line", " \r", 0, 0},
                                         WayOut{"ctrl_c", "\x03", 0, 130},
                                         WayOut{"ctrl_c_at_the_prompt", " \x03", 0, 130},
                                         WayOut{"end_of_input", " \x04", 0, 0}),
                         [](const testing::TestParamInfo<WayOut>& info) {
                             return std::string(info.param.name);
                         });

// Switched on while the program ran, passthrough is not asked for at the end.
TEST_F(TmuxSession, PassthroughSwitchedOnMeanwhileIsNotAskedFor) {
    Start(Outer::Kitty, false);
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForPane("\xe2\xa0"));
    Run({tmux, "-S", socket, "set", "-g", "allow-passthrough", "on"});
    Type(" \r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Errors(), "");
    optionsBefore = Options();
    ExpectPaneAsFound();
}

class LingeringTmux : public TmuxSession, public testing::WithParamInterface<const char*> {};

// A tmux asked about the pane that answers and runs on with its output closed, or ignores the
// terminate: the intro comes within the second the question is given, and nothing of it is left
// running once the program ended.
TEST_P(LingeringTmux, HoldsTheIntroBackForASecondAtMost) {
    paneTmux = GetParam();
    const long long start = NowMs();
    Start(Outer::Kitty, true);
    // The client's start, the pane's shell, the program and the bound of one second.
    EXPECT_LT(NowMs() - start, 4000);
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForPane("\xe2\xa0"));
    Type(" \r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Output({"pgrep", "-f", folder + "/fake/tmux"}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Children, LingeringTmux,
    testing::Values("echo '1|1|0|0|on|bottom|1|xterm-kitty|focus||1'; exec >&-; sleep 10",
                    "trap '' TERM; echo '1|1|0|0|on|bottom|1|xterm-kitty|focus||1'; sleep 10"),
    [](const testing::TestParamInfo<const char*>& info) {
        return std::string(info.index == 0 ? "closes_its_output" : "ignores_the_terminate");
    });

// The pane's first cell in the terminal outside, and its size, wherever the pane lies.
TEST_F(TmuxSession, APaneOnTheRightGetsThePictureOverItAtItsSize) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    Start(Outer::XtermSixel, true, "", true);
    ASSERT_EQ(Pane("#{pane_left},#{pane_top},#{pane_width}x#{pane_height}"), "40,0,40x25");
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    const std::string sixel = Between(received, "\x1bP0;0;0q", "\x1b\\", before);
    ASSERT_FALSE(sixel.empty());
    const size_t at = received.find(sixel, before);
    EXPECT_EQ(received.rfind("\x1b[1;41H", at), at - 7);
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(sixel, shown), "");
    // 40 columns of 10 pixels: the screen reduced at its shape.
    EXPECT_EQ(shown.width, 400);
    EXPECT_EQ(shown.height, 300);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

// tmux draws the pane anew after a resize and when it comes back into view; the picture comes
// again after both.
TEST_F(TmuxSession, ThePictureComesAgainAfterAResizeAndWhenThePaneComesIntoView) {
    Start(Outer::Kitty, true);
    Type("sin(x)\r");
    AwaitPictures(0, 1);
    const int shown = Count(received, "\x1b_Ga=T");
    ASSERT_EQ(shown, 1);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 31;
    size.ws_xpixel = 1000;
    size.ws_ypixel = 620;
    ASSERT_EQ(ioctl(outer, TIOCSWINSZ, &size), 0);
    AwaitPictures(0, 2);
    EXPECT_EQ(Pane("#{pane_width}x#{pane_height}"), "100x30");
    EXPECT_EQ(Count(received, "\x1b_Ga=T"), 2);
    // The terminal outside loses the focus and gets it back.
    Type("\x1b[O");
    Pump(300);
    EXPECT_EQ(Count(received, "\x1b_Ga=T"), 2);
    Type("\x1b[I");
    AwaitPictures(0, 3);
    EXPECT_EQ(Count(received, "\x1b_Ga=T"), 3);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

// Windows switched fast: a burst of focus reports gives one picture once it is over, not one a
// report.
TEST_F(TmuxSession, ABurstOfFocusReportsGivesOnePicture) {
    Start(Outer::Kitty, true);
    Type("sin(x)\r");
    AwaitPictures(0, 1);
    ASSERT_EQ(Count(received, "\x1b_Ga=T"), 1);
    // A loss and a return of the focus every 10 ms for half a second, which tmux passes on.
    for (int i = 0; i < 50; ++i) {
        Type("\x1b[O\x1b[I");
        Pump(10);
    }
    AwaitPictures(0, 2);
    Pump(1000);
    EXPECT_EQ(Count(received, "\x1b_Ga=T"), 2);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

// Ctrl-Z in a shell with job control: the picture is deleted outside and the pane is as found
// while the program is stopped; fg shows the graph again.
TEST_F(TmuxSession, CtrlZTakesThePictureAwayAndFgBringsItBack) {
    Start(Outer::Kitty, true, "", false, true);
    Type("sin(x)\r");
    AwaitPictures(0, 1);
    size_t shown = 0;
    ASSERT_FALSE(KittyPicture(0, &shown).empty());
    Type("\x1a");
    ASSERT_TRUE(WaitForPane("Stopped"));
    EXPECT_TRUE(AwaitReceived("\x1b_Ga=d,d=i,i=4247,q=2\x1b\\", shown));
    ExpectPaneAsFound();
    const size_t stopped = received.size();
    Type("fg\r");
    AwaitPictures(stopped, 1);
    EXPECT_FALSE(KittyPicture(stopped).empty());
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

// The program in Debian's tmux 3.5a, which answers the device attributes with Sixel whatever the
// terminal outside shows.
class NewerTmuxSession : public TmuxSession {
  protected:
    void SetUp() override {
        tmux = NewerTmux();
        if (tmux.empty()) {
            if (InCi()) FAIL() << newerTmuxMissing;
            GTEST_SKIP() << newerTmuxMissing;
        }
        TmuxSession::SetUp();
    }
};

enum class Shown { Sixel, Kitty, Braille };

struct NewerCase {
    const char* name;
    Outer outer;
    bool passthrough;
    Shown shown;
    bool line;  // the line said where tmux holds the pictures back
};

class InNewerTmux : public NewerTmuxSession, public testing::WithParamInterface<NewerCase> {};

// The graph as the terminal outside can show it, never tmux's placeholder for a Sixel picture it
// does not pass on.
TEST_P(InNewerTmux, ShowsTheGraphAsTheTerminalOutsideCan) {
    const NewerCase& c = GetParam();
    Start(c.outer, c.passthrough);
    const size_t before = received.size();
    Type("sin(x)\r");
    switch (c.shown) {
        case Shown::Kitty: {
            AwaitPictures(before, 1);
            const std::string picture = KittyPicture(before);
            ASSERT_FALSE(picture.empty()) << "no kitty picture reached the terminal outside";
            Framebuffer shown;
            ASSERT_EQ(DecodeKittyPicture("\x1b[H" + picture, shown), "");
            EXPECT_EQ(Problem(shown, DrawGraph("sin(x)", 16).pixels), "");
            break;
        }
        case Shown::Sixel: {
            if (!CanDecodeSixel()) GTEST_SKIP() << "no libsixel";
            AwaitPictures(before, 1);
            const std::string sixel = SixelPicture(before);
            ASSERT_FALSE(sixel.empty()) << "no Sixel picture reached the terminal outside";
            Framebuffer shown;
            ASSERT_EQ(DecodeSixelPicture(sixel, shown), "");
            EXPECT_EQ(Problem(shown, DrawGraph("sin(x)", 16).pixels), "");
            // Every colour defined as RGB: xterm drops a picture with a register of no colour
            // system (#n;0;...), which tmux writes for one the picture left undefined.
            EXPECT_EQ(std::regex_search(sixel, std::regex("#[0-9]+;0;")), false);
            break;
        }
        case Shown::Braille:
            ASSERT_TRUE(WaitForPane("\xe2\xa0"));
            EXPECT_EQ(received.find("\x1b_G", before), std::string::npos);
            EXPECT_EQ(received.find("q\"1;1;", before), std::string::npos);
            break;
    }
    Pump(300);
    EXPECT_EQ(received.find("SIXEL IMAGE"), std::string::npos);
    EXPECT_EQ(PaneText().find("SIXEL IMAGE"), std::string::npos);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    RecordProperty("bytes_outside_for_one_graph", std::to_string(received.size() - before));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Errors(), c.line ? PassthroughOffLines() : "");
    ExpectPaneAsFound();
}

INSTANTIATE_TEST_SUITE_P(
    Outside, InNewerTmux,
    testing::Values(NewerCase{"xterm_passthrough_on", Outer::XtermSixel, true, Shown::Sixel, false},
                    NewerCase{"xterm_passthrough_off", Outer::XtermSixel, false, Shown::Sixel,
                              false},
                    NewerCase{"kitty_passthrough_on", Outer::Kitty, true, Shown::Kitty, false},
                    NewerCase{"kitty_passthrough_off", Outer::Kitty, false, Shown::Braille, true},
                    NewerCase{"vte_passthrough_on", Outer::Vte, true, Shown::Braille, false},
                    NewerCase{"vte_passthrough_off", Outer::Vte, false, Shown::Braille, true}),
    [](const testing::TestParamInfo<NewerCase>& info) { return std::string(info.param.name); });

enum class PaneChange { MovedRight, Zoomed, NeighbourClosed };

struct MovedCase {
    const char* name;
    bool newerTmux;  // Debian's tmux 3.5a, else the system's
    Outer outer;
    PaneChange change;
};

class MovedPane : public TmuxSession, public testing::WithParamInterface<MovedCase> {
  protected:
    void SetUp() override {
        if (GetParam().newerTmux) {
            tmux = NewerTmux();
            if (tmux.empty()) {
                if (InCi()) FAIL() << newerTmuxMissing;
                GTEST_SKIP() << newerTmuxMissing;
            }
        }
        TmuxSession::SetUp();
    }

    // The picture that came since from: where it was placed (the cursor put there just before
    // it) and its size in pixels.
    void ExpectPictureOverThePane(size_t from) {
        AwaitPictures(from, 1);
        const std::string place = Pane("#{pane_left},#{pane_top},#{pane_width},#{pane_height}");
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(place.c_str(), "%d,%d,%d,%d", &left, &top, &width, &height), 4);
        size_t start = 0;
        std::string picture;
        Framebuffer shown;
        if (outerKind == Outer::Kitty) {
            picture = KittyPicture(from, &start);
            ASSERT_FALSE(picture.empty()) << "no kitty picture reached the terminal outside";
            ASSERT_EQ(DecodeKittyPicture("\x1b[H" + picture, shown), "");
        } else {
            if (!CanDecodeSixel()) GTEST_SKIP() << "no libsixel";
            picture = SixelPicture(from);
            ASSERT_FALSE(picture.empty()) << "no Sixel picture reached the terminal outside";
            start = received.find(picture, from);
            ASSERT_EQ(DecodeSixelPicture(picture, shown), "");
        }
        const std::string cursor =
            "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(left + 1) + "H";
        EXPECT_EQ(received.rfind(cursor, start), start - cursor.size()) << place;
        // Within the pane's cells of 10x20 pixels, and filling it one way.
        EXPECT_LE(shown.width, width * 10) << place;
        EXPECT_LE(shown.height, height * 20) << place;
        EXPECT_TRUE(shown.width * 10 >= width * 10 * 8 || shown.height * 10 >= height * 20 * 8)
            << place << ": " << shown.width << "x" << shown.height;
    }
};

// Between two graphs the pane moves: the second picture is placed over it where it is then, at
// its size then.
TEST_P(MovedPane, GetsThePictureAtItsNewPlace) {
    const MovedCase& c = GetParam();
    const bool split = c.change != PaneChange::MovedRight;
    Start(c.outer, true, "", split);
    const std::string program = Target();
    size_t before = received.size();
    Type("sin(x)\r");
    ExpectPictureOverThePane(before);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    switch (c.change) {
        case PaneChange::MovedRight:
            Run({tmux, "-S", socket, "split-window", "-hb", "-l", "30", "-t", program, "sleep 60"});
            break;
        case PaneChange::Zoomed:
            Run({tmux, "-S", socket, "resize-pane", "-Z", "-t", program});
            break;
        case PaneChange::NeighbourClosed: {
            const std::string panes = Run({tmux, "-S", socket, "list-panes", "-F", "#{pane_id}"});
            Run({tmux, "-S", socket, "kill-pane", "-t", panes.substr(0, panes.find('\n'))});
            break;
        }
    }
    // The keys typed outside go to the program's pane.
    Run({tmux, "-S", socket, "select-pane", "-t", program});
    ASSERT_EQ(Target(), program);
    ASSERT_TRUE(AwaitPaneTerminalSize(program));
    before = received.size();
    Type("sin(x)\r");
    ExpectPictureOverThePane(before);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):="));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovedPane,
    testing::Values(
        MovedCase{"moved_right_xterm", false, Outer::XtermSixel, PaneChange::MovedRight},
        MovedCase{"zoomed_xterm", false, Outer::XtermSixel, PaneChange::Zoomed},
        MovedCase{"neighbour_closed_xterm", false, Outer::XtermSixel, PaneChange::NeighbourClosed},
        MovedCase{"moved_right_kitty", false, Outer::Kitty, PaneChange::MovedRight},
        MovedCase{"newer_moved_right_kitty", true, Outer::Kitty, PaneChange::MovedRight},
        MovedCase{"newer_zoomed_kitty", true, Outer::Kitty, PaneChange::Zoomed},
        MovedCase{"newer_neighbour_closed_kitty", true, Outer::Kitty, PaneChange::NeighbourClosed}),
    [](const testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

class ScreenSession : public TmuxSession {
  protected:
    void SetUp() override {
        TmuxSession::SetUp();
        if (Output({"screen", "-v"}).find("Screen version") == std::string::npos)
            GTEST_SKIP() << "needs Debian's package screen";
        inScreen = true;
    }
};

// screen passes its strings on in small packets; the picture arrives whole, and nothing reaches
// screen that it takes as a status line or a message.
TEST_F(ScreenSession, XtermOutsideGetsTheGraphAsSixelWhole) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    Start(Outer::XtermSixel, true);
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    const std::string sixel = Between(received, "\x1bP0;0;0q", "\x1b\\", before);
    ASSERT_FALSE(sixel.empty()) << "no Sixel picture reached the terminal outside";
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(sixel, shown), "");
    // screen's window has all 26 rows: the graph at its own size.
    EXPECT_EQ(Problem(shown, DrawGraph("sin(x)", 16).pixels), "");
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):=", before));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(received.find("\x1b]0;", before), std::string::npos);
    ExpectPaneAsFound();
}

class ScreenRegions : public ScreenSession, public testing::WithParamInterface<const char*> {};

// Split into regions, whose places screen does not tell: braille, not a picture over the other
// region.
TEST_P(ScreenRegions, GiveBrailleInsteadOfAPictureOverTheOthers) {
    Start(Outer::XtermSixel, true);
    std::vector<std::string> command = {
        "env", "SCREENDIR=" + folder + "/screens", "screen", "-S", "krivka", "-X", "split"};
    if (std::string(GetParam()) == "split -v") command.push_back("-v");
    Run(command);
    Pump(500);
    const size_t before = received.size();
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForPane("\xe2\xa0", before));
    Pump(300);
    EXPECT_EQ(received.find("\x1bP0;0;0q", before), std::string::npos);
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):=", before));
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    ExpectPaneAsFound();
}

INSTANTIATE_TEST_SUITE_P(Splits, ScreenRegions, testing::Values("split -v", "split"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "split" ? "split" : "split_v";
                         });

TEST_F(ScreenSession, KittyOutsideGetsTheGraphAndLosesItAtTheEnd) {
    Start(Outer::Kitty, true);
    const size_t before = received.size();
    Type("sin(x)\r");
    AwaitPictures(before, 1);
    size_t start = 0;
    const std::string picture = KittyPicture(before, &start);
    ASSERT_FALSE(picture.empty()) << "no kitty picture reached the terminal outside";
    const size_t last = start + picture.size();
    Framebuffer shown;
    ASSERT_EQ(DecodeKittyPicture("\x1b[H" + picture, shown), "");
    Type(" ");
    ASSERT_TRUE(WaitForPane("f(x):=", last));
    EXPECT_NE(received.find("\x1b_Ga=d,d=i,i=4247,q=2\x1b\\", last), std::string::npos);
    Type("\r");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(received.find("\x1b]0;", before), std::string::npos);
    ExpectPaneAsFound();
}

}  // namespace
