// krivka in the real terminals Debian packages, each on a display server of the test's own: the
// program started, sin(x) typed, the graph read back from the screen (the picture colour for
// colour where the terminal shows pixels, braille where it does not), a key back to the prompt,
// Enter to the end, and the terminal's own colours on every row after it. The terminal's answers
// to the queries are recorded on the way; KRIVKA_RECORD_ANSWERS=1 writes them into
// tests/terminal_answers/, and KRIVKA_TERMINAL_SHOTS=FOLDER keeps the screenshots there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/support/drawn_graph.h"
#include "tests/terminals/process_group.h"
#include "tests/terminals/screen_checks.h"
#include "tests/terminals/terminal_screen.h"
#include "tests/window/xvfb_server.h"

namespace fs = std::filesystem;

namespace {

// How long a terminal may take to start, to draw what it was sent, to answer.
constexpr int terminalWaitMs = 20000;

enum class Shows { Pixels, Braille };

struct TerminalCase {
    const char* name;     // of the test and of the recorded answers
    const char* program;  // what must be installed
    const char* package;
    bool wayland;
    Shows shows;
    const char* display;  // the display krivka chooses, as the recorded files name it
    // The terminal's command line, running the script given with its folder.
    std::function<std::vector<std::string>(const std::string& script, const std::string& folder)>
        command;
    std::vector<std::string> environment;
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool AwaitFile(const std::string& path, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    while (!fs::exists(path)) {
        if (NowMs() > deadline) return false;
        poll(nullptr, 0, 50);
    }
    return true;
}

// The answer to one query in a recorded set, "" where there is none.
std::string RecordedAnswer(const std::string& answers, const std::string& query) {
    std::istringstream lines(answers);
    std::string line;
    const std::string key = "answer " + query + " ";
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return "";
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    int value = -1;
    for (char c : text + ";") {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        } else if (value >= 0) {
            numbers.push_back(value);
            value = -1;
        }
    }
    return numbers;
}

// From a recorded set: the terminal's cells, the pixels they fill (its answer to 14t, else the
// window's size in pixels), and the cell size krivka takes: the window's pixels where
// plausible, else the answer to 16t, else 10x20.
bool TerminalCells(const std::string& answers, int& columns, int& rows, int& areaWidth,
                   int& areaHeight, int& cellWidth, int& cellHeight) {
    std::istringstream lines(answers);
    std::string line;
    std::vector<int> window;
    while (std::getline(lines, line) && window.empty()) {
        if (line.rfind("window ", 0) == 0) window = Numbers(line);
    }
    if (window.size() != 4 || window[0] == 0 || window[1] == 0) return false;
    columns = window[0];
    rows = window[1];
    std::vector<int> area = Numbers(RecordedAnswer(answers, "text_area"));
    std::vector<int> cell = Numbers(RecordedAnswer(answers, "cell_size"));
    areaWidth = area.size() == 3 ? area[2] : window[2];
    areaHeight = area.size() == 3 ? area[1] : window[3];
    if (window[2] >= 2 * columns && window[3] >= 4 * rows) {
        cellWidth = window[2] / columns;
        cellHeight = window[3] / rows;
    } else if (cell.size() == 3) {
        cellWidth = cell[2];
        cellHeight = cell[1];
    } else {
        cellWidth = 10;
        cellHeight = 20;
    }
    return areaWidth > 0 && areaHeight > 0;
}

// The package's version as dpkg has it installed.
std::string Version(const std::string& package) {
    std::string output;
    RunToEnd({InstalledProgram("dpkg-query"), "-W", "-f=${Version}", package},
             {"PATH=/usr/bin:/bin"}, output, 10000);
    return output;
}

class RealTerminal : public testing::Test {
  protected:
    void TearDown() override {
        if (!folder.empty()) std::ofstream(folder + "/quit").close();
        // Xlib ends the process when its server goes first.
        screen.reset();
        StopGroup(terminal);
        StopGroup(compositor);
        StopXvfb(server);
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
        if (!runtime.empty()) fs::remove_all(runtime, ignored);
    }

    void Run(const TerminalCase& c);

    // What the terminal shows once it has stopped changing for a moment; false at the deadline.
    bool SteadyShot(RgbImage& shot, const std::function<bool(const RgbImage&)>& wanted,
                    int timeoutMs = terminalWaitMs);
    void Keep(const RgbImage& shot, const std::string& what);

    // Sway refuses to run as root: there the compositor and everything in it runs as nobody.
    std::vector<std::string> RunAs() const;
    bool StartCompositor(const TerminalCase& c, const std::string& script,
                         std::vector<std::string>& environment, std::string& whyNot);

    std::string name;
    std::string folder;
    std::string runtime;
    XvfbServer server;
    ProcessGroup compositor;
    ProcessGroup terminal;
    std::unique_ptr<TerminalScreen> screen;
    uid_t user = 0;
    gid_t group = 0;
};

bool RealTerminal::SteadyShot(RgbImage& shot, const std::function<bool(const RgbImage&)>& wanted,
                              int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    RgbImage last;
    bool haveLast = false;
    while (NowMs() < deadline) {
        RgbImage now;
        if (screen->Shot(now)) {
            PictureFrame where;
            if (haveLast && DifferingPixels(now, last, where) == 0 && wanted(now)) {
                shot = now;
                return true;
            }
            last = now;
            haveLast = true;
        }
        poll(nullptr, 0, 150);
    }
    shot = last;
    return false;
}

void RealTerminal::Keep(const RgbImage& shot, const std::string& what) {
    const char* keep = std::getenv("KRIVKA_TERMINAL_SHOTS");
    if (keep == nullptr || *keep == '\0') return;
    WritePpm(shot, std::string(keep) + "/" + name + "-" + what + ".ppm");
}

std::vector<std::string> RealTerminal::RunAs() const {
    if (geteuid() != 0) return {};
    return {InstalledProgram("setpriv"), "--reuid=" + std::to_string(user),
            "--regid=" + std::to_string(group), "--clear-groups", "--"};
}

bool RealTerminal::StartCompositor(const TerminalCase& c, const std::string& script,
                                   std::vector<std::string>& environment, std::string& whyNot) {
    std::vector<std::string> command = c.command(script, folder);
    std::string line;
    for (const std::string& word : command) line += " '" + word + "'";
    std::ofstream config(folder + "/sway.config");
    config << "output HEADLESS-1 resolution 1024x768\n"
              "default_border none\n"
              "xwayland disable\n"
              "exec"
           << line << "\n";
    config.close();
    environment.insert(environment.end(), {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                           "WLR_HEADLESS_OUTPUTS=1", "WLR_LIBINPUT_NO_DEVICES=1"});
    std::vector<std::string> argv = RunAs();
    argv.insert(argv.end(), {InstalledProgram("sway"), "-c", folder + "/sway.config"});
    if (!StartGroup(compositor, argv, environment, folder, folder + "/compositor.log")) {
        whyNot = "sway cannot be started";
        return false;
    }
    // Its socket in the runtime folder says it is ready.
    const long long deadline = NowMs() + terminalWaitMs;
    std::string socket;
    while (socket.empty() && NowMs() < deadline && GroupRunning(compositor)) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(runtime, ignored)) {
            const std::string file = entry.path().filename();
            if (file.rfind("wayland-", 0) == 0 && file.find(".lock") == std::string::npos)
                socket = file;
        }
        poll(nullptr, 0, 50);
    }
    if (socket.empty()) {
        whyNot = "sway did not start: " + ReadFile(folder + "/compositor.log");
        return false;
    }
    environment.push_back("WAYLAND_DISPLAY=" + socket);
    screen = std::make_unique<WaylandTerminalScreen>(RunAs(), environment, folder + "/shot.ppm");
    return true;
}

void RealTerminal::Run(const TerminalCase& c) {
    name = c.name;
    // What the terminal needs besides itself, by program and package.
    std::vector<std::pair<std::string, std::string>> needed{{c.program, c.package}};
    if (c.wayland) {
        needed.insert(needed.end(), {{"sway", "sway"}, {"grim", "grim"}, {"wtype", "wtype"}});
    } else {
        needed.push_back({"Xvfb", "xvfb"});
    }
    for (const std::string& word : c.command("", "")) {
        if (word == "dbus-run-session") needed.push_back({word, "dbus-daemon"});
    }
    std::string missing;
    int missingCount = 0;
    for (const auto& [program, package] : needed) {
        if (!InstalledProgram(program).empty()) continue;
        missing += (missingCount++ > 0 ? ", " : "") + package;
    }
    if (missingCount > 0)
        GTEST_SKIP() << "needs Debian's package" << (missingCount > 1 ? "s " : " ") << missing;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    if (geteuid() == 0 && c.wayland) {
        user = nobody->pw_uid;
        group = nobody->pw_gid;
    } else {
        user = geteuid();
        group = getegid();
    }

    // The program and what runs it, copied where the terminal's user may read them.
    folder = MakeTemporaryFolder("krivka-terminal");
    runtime = MakeTemporaryFolder("krivka-runtime");
    ASSERT_FALSE(folder.empty());
    ASSERT_FALSE(runtime.empty());
    const fs::copy_options plain = fs::copy_options::overwrite_existing;
    std::error_code ignored;
    fs::copy_file(fs::canonical(KRIVKA_BINARY), folder + "/krivka", plain);
    fs::copy_file(KRIVKA_SOURCE_DIR "/help.txt", folder + "/help.txt", plain);
    fs::copy_file(KRIVKA_RECORD_ANSWERS, folder + "/record_answers", plain);
    fs::copy_file(KRIVKA_SOURCE_DIR "/tests/terminals/in_terminal.sh", folder + "/in_terminal.sh",
                  plain);
    ASSERT_EQ(chown(folder.c_str(), user, group), 0);
    ASSERT_EQ(chown(runtime.c_str(), user, group), 0);
    chmod(runtime.c_str(), 0700);
    const std::string script = folder + "/in_terminal.sh";
    // A session bus of the test's own that starts the terminal's server and nothing else: no
    // desktop portal, whose document store would mount a file system in the runtime folder.
    fs::create_directories(folder + "/services");
    fs::copy_file("/usr/share/dbus-1/services/org.gnome.Terminal.service",
                  folder + "/services/org.gnome.Terminal.service", plain, ignored);
    std::ofstream(folder + "/session.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n<type>session</type>\n<listen>unix:dir="
        << runtime << "</listen>\n<auth>EXTERNAL</auth>\n<servicedir>" << folder
        << "/services</servicedir>\n<policy context=\"default\">\n"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/>\n<allow eavesdrop=\"true\"/>\n"
           "<allow own=\"*\"/>\n</policy>\n</busconfig>\n";
    fs::create_directories(folder + "/config/glib-2.0/settings");
    std::ofstream(folder + "/config/glib-2.0/settings/keyfile")
        << "[org/gnome/desktop/interface]\ncursor-blink=false\n"
           "[org/gnome/terminal/legacy/profiles:/:b1dcc9dd-5262-4d8d-a863-c897e6d979b9]\n"
           "scrollbar-policy='never'\ncursor-blink-mode='off'\n";

    std::vector<std::string> environment{"PATH=/usr/local/bin:/usr/bin:/bin",
                                         "HOME=" + folder,
                                         "LANG=C.UTF-8",
                                         "XDG_RUNTIME_DIR=" + runtime,
                                         "XDG_CONFIG_HOME=" + folder + "/config",
                                         "XDG_CACHE_HOME=" + folder + "/cache",
                                         "XDG_DATA_HOME=" + folder + "/data",
                                         "NO_AT_BRIDGE=1"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    std::string whyNot;
    if (c.wayland) {
        ASSERT_TRUE(StartCompositor(c, script, environment, whyNot)) << whyNot;
    } else {
        ASSERT_TRUE(StartXvfb(server, 1280, 1024, whyNot)) << whyNot;
        environment.push_back("DISPLAY=" + server.display);
        ASSERT_TRUE(StartGroup(terminal, c.command(script, folder), environment, folder,
                               folder + "/terminal.log"));
        auto x = std::make_unique<XTerminalScreen>(server.display);
        ASSERT_TRUE(x->AwaitWindow(terminalWaitMs)) << ReadFile(folder + "/terminal.log");
        screen = std::move(x);
    }

    // Once the window stands at its size, the terminal answers and shows a line in its own
    // colours.
    RgbImage first;
    ASSERT_TRUE(SteadyShot(first, [](const RgbImage&) { return true; }));
    // The focus, as a click gives it, before anything is looked at: a terminal draws its cursor
    // and even its letters otherwise without.
    ASSERT_TRUE(screen->Type(""));
    std::ofstream(folder + "/start").close();
    ASSERT_TRUE(AwaitFile(folder + "/ready", terminalWaitMs))
        << ReadFile(folder + "/terminal.log") << ReadFile(folder + "/compositor.log");
    const std::string answers = ReadFile(folder + "/answers");
    ASSERT_NE(answers, "") << ReadFile(folder + "/answers.err");
    int columns = 0, rows = 0, areaWidth = 0, areaHeight = 0, cellWidth = 0, cellHeight = 0;
    ASSERT_TRUE(TerminalCells(answers, columns, rows, areaWidth, areaHeight, cellWidth, cellHeight))
        << answers;
    RgbImage before;
    ASSERT_TRUE(SteadyShot(before, [](const RgbImage&) { return true; }));
    Keep(before, "before");

    // The prompt: the screen changes and settles.
    std::ofstream(folder + "/go").close();
    PictureFrame where;
    RgbImage prompt;
    ASSERT_TRUE(SteadyShot(
        prompt, [&](const RgbImage& shot) { return DifferingPixels(shot, before, where) > 0; }));
    Keep(prompt, "prompt");

    ASSERT_TRUE(screen->Type("sin(x)\r"));
    const DrawnGraph graph = DrawGraph("sin(x)", 16);
    RgbImage shown;
    if (c.shows == Shows::Pixels) {
        std::string difference = "no picture";
        const bool seen = SteadyShot(shown, [&](const RgbImage& shot) {
            PictureFrame frame;
            if (!FindPictureFrame(shot, frame)) return false;
            difference = PictureDifference(shot, frame, graph);
            return difference.empty();
        });
        Keep(shown, "graph");
        ASSERT_TRUE(seen) << difference;
    } else {
        // Braille, in the terminal's cells, at the cell size krivka takes the terminal to have.
        std::string difference = "no braille";
        const bool seen = SteadyShot(shown, [&](const RgbImage& shot) {
            difference = BrailleDifference(shot, graph, columns, rows, areaWidth, areaHeight,
                                           cellWidth, cellHeight);
            return difference.empty();
        });
        Keep(shown, "graph");
        ASSERT_TRUE(seen) << difference;
    }

    // Any key: the prompt as it was first shown, but for the cursor's cell, which terminals draw
    // anew with the blink and in the colour of what stands under it.
    const int cellAcross = (areaWidth + columns - 1) / columns;
    const int cellDown = (areaHeight + rows - 1) / rows;
    ASSERT_TRUE(screen->Type(" "));
    RgbImage again;
    const bool back = SteadyShot(again, [&](const RgbImage& shot) {
        return DifferingPixels(shot, prompt, where) == 0 ||
               (where.width <= cellAcross && where.height <= cellDown);
    });
    Keep(again, "prompt-again");
    EXPECT_TRUE(back) << DifferingPixels(again, prompt, where) << " pixels differ from the prompt "
                      << "in " << where.width << "x" << where.height << " at " << where.left << ","
                      << where.top;

    // Enter alone ends the program; the terminal keeps its own colours on every row.
    ASSERT_TRUE(screen->Type("\r"));
    ASSERT_TRUE(AwaitFile(folder + "/status", terminalWaitMs));
    EXPECT_EQ(ReadFile(folder + "/status"), "0\n");
    RgbImage after;
    std::string colors;
    const bool own = SteadyShot(
        after,
        [&](const RgbImage& shot) {
            colors = OwnColorsOnly(shot, before);
            return colors.empty();
        },
        3000);
    Keep(after, "after");
    EXPECT_TRUE(own) << colors;

    // The answers: the recorded set, or the live ones against it.
    const std::string recorded = KRIVKA_SOURCE_DIR "/tests/terminal_answers/" + name + ".txt";
    const char* record = std::getenv("KRIVKA_RECORD_ANSWERS");
    if (record != nullptr && std::string(record) == "1") {
        std::ofstream file(recorded);
        file << "# " << c.name << "'s answers, recorded by krivka_terminal_tests "
             << "(KRIVKA_RECORD_ANSWERS=1)\n"
             << "terminal " << c.package << " " << Version(c.package) << "\n"
             << "display " << c.display << "\n"
             << answers;
    } else {
        const std::string set = ReadFile(recorded);
        ASSERT_NE(set, "") << recorded << " is missing: record it with KRIVKA_RECORD_ANSWERS=1";
        for (const char* query : {"device_attributes", "kitty"}) {
            EXPECT_EQ(RecordedAnswer(answers, query), RecordedAnswer(set, query)) << query;
        }
    }
}

std::vector<std::string> Words(std::initializer_list<std::string> words) {
    return words;
}

TEST_F(RealTerminal, xterm) {
    Run({"xterm",
         "xterm",
         "xterm",
         false,
         Shows::Pixels,
         "sixel",
         [](const std::string& script, const std::string& folder) {
             return Words(
                 {"xterm", "-ti", "vt340", "-geometry", "100x40+0+0", "-e", "sh", script, folder});
         },
         {}});
}

TEST_F(RealTerminal, mlterm) {
    Run({"mlterm",
         "mlterm",
         "mlterm",
         false,
         Shows::Pixels,
         "sixel",
         [](const std::string& script, const std::string& folder) {
             return Words(
                 {"mlterm", "--geometry=100x40+0+0", "--sb=false", "-e", "sh", script, folder});
         },
         {}});
}

TEST_F(RealTerminal, kitty) {
    Run({"kitty",
         "kitty",
         "kitty",
         false,
         Shows::Pixels,
         "kitty",
         [](const std::string& script, const std::string& folder) {
             return Words({"kitty",
                           "--config",
                           "NONE",
                           "-o",
                           "initial_window_width=100c",
                           "-o",
                           "initial_window_height=40c",
                           "-o",
                           "remember_window_size=no",
                           "-o",
                           "update_check_interval=0",
                           "-o",
                           "shell_integration=disabled",
                           "-o",
                           "enable_audio_bell=no",
                           "-o",
                           "confirm_os_window_close=0",
                           "-o",
                           "cursor_blink_interval=0",
                           "sh",
                           script,
                           folder});
         },
         // No GPU here: mesa's software renderer gives kitty its OpenGL.
         {"LIBGL_ALWAYS_SOFTWARE=1"}});
}

TEST_F(RealTerminal, foot) {
    Run({"foot",
         "foot",
         "foot",
         true,
         Shows::Pixels,
         "sixel",
         [](const std::string& script, const std::string& folder) {
             return Words({"foot", "sh", script, folder});
         },
         {}});
}

TEST_F(RealTerminal, konsole) {
    Run({"konsole",
         "konsole",
         "konsole",
         false,
         Shows::Pixels,
         "kitty",
         [](const std::string& script, const std::string& folder) {
             return Words({"konsole", "--nofork", "--separate", "--hide-menubar", "--hide-tabbar",
                           "-p", "ShowTerminalSizeHint=false", "-e", "sh", script, folder});
         },
         {"QT_QPA_PLATFORM=xcb"}});
}

TEST_F(RealTerminal, gnome_terminal) {
    Run({"gnome_terminal",
         "gnome-terminal",
         "gnome-terminal",
         false,
         Shows::Braille,
         "braille",
         [](const std::string& script, const std::string& folder) {
             return Words({"dbus-run-session", "--config-file=" + folder + "/session.conf", "--",
                           "gnome-terminal", "--wait", "--geometry=100x40", "--", "sh", script,
                           folder});
         },
         // Its settings from a file of the test's own, with a cursor that does not blink; no
         // file system daemon for its session.
         {"GSETTINGS_BACKEND=keyfile", "GIO_USE_VFS=local"}});
}

}  // namespace
