// From the start of the program to the first whole frame of its window, beside gnuplot's x11
// window showing sin(x) under the same X server (Xvfb, the benchmark's own), in turns within one
// run; and the program's resident memory with the graph shown. A frame counts as whole when the
// window holds what it holds once everything has settled: the window is read back about every
// millisecond from its mapping on, and the first read equal to the last one gives the time.
// KRIVKA_BEFORE_BINARY names a second build of the program, measured in the same turns.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/window/xvfb_server.h"

extern char** environ;

namespace {

constexpr int settleMs = 1500;

XvfbServer server;
bool serverTried = false;
std::string whyNoServer;
std::string home;

bool Server() {
    if (!serverTried) {
        serverTried = true;
        if (StartXvfb(server, 1280, 1024, whyNoServer)) {
            std::atexit([] { StopXvfb(server); });
            home = MakeTemporaryFolder("krivka-window-start");
        }
    }
    return server.pid > 0;
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The first top-level window that is mapped, or 0.
Window MappedWindow(Display* display) {
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.width > 1)
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A digest of the window's pixels, 0 where it cannot be read.
size_t Digest(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const std::string_view bytes(image->data,
                                 static_cast<size_t>(image->bytes_per_line) * image->height);
    const size_t digest = std::hash<std::string_view>{}(bytes) ^ (attributes.width * 31u) ^
                          (static_cast<size_t>(attributes.height) << 20);
    XDestroyImage(image);
    return digest;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            int inputFd) {
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        bool given = LeftOutOfTheProgramsEnvironment(entry);
        for (const std::string& mine : environment)
            given |= entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!given) variables.push_back(entry);
    }
    std::vector<char*> envp, args;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = argv;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&files, inputFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Resident memory of the process and its children, in MB.
double ResidentMb(pid_t pid) {
    double kb = 0;
    std::vector<pid_t> pids{pid};
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    for (pid_t child; children >> child;) pids.push_back(child);
    for (pid_t p : pids) {
        std::ifstream status("/proc/" + std::to_string(p) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) kb += std::atof(line.c_str() + 6);
        }
    }
    return kb / 1024;
}

struct Frame {
    double firstFrameMs = -1;
    double residentMb = 0;
};

long long NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Starts the program, reads its window back until it settled, and ends the program.
Frame Measure(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& input) {
    Frame frame;
    Display* display = XOpenDisplay(server.display.c_str());
    if (display == nullptr) return frame;
    XSetErrorHandler(IgnoreError);
    int pipeEnds[2] = {-1, -1};
    if (!input.empty() && pipe2(pipeEnds, O_CLOEXEC) != 0) return frame;
    const long long start = NowUs();
    const pid_t pid = Spawn(argv, environment, pipeEnds[0]);
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        if (write(pipeEnds[1], input.data(), input.size()) < 0) return frame;
    }
    std::vector<std::pair<long long, size_t>> reads;
    Window window = 0;
    while (NowUs() - start < settleMs * 1000LL) {
        if (window == 0) window = MappedWindow(display);
        if (window != 0) {
            reads.emplace_back(NowUs(), Digest(display, window));
        }
        poll(nullptr, 0, window == 0 ? 0 : 1);
    }
    if (window != 0 && !reads.empty()) {
        frame.residentMb = ResidentMb(pid);
        const size_t last = Digest(display, window);
        for (const auto& [at, digest] : reads) {
            if (digest == last) {
                frame.firstFrameMs = (at - start) / 1000.0;
                break;
            }
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    // Its window gone before the next turn.
    for (int i = 0; i < 200 && MappedWindow(display) != 0; ++i) poll(nullptr, 0, 5);
    XCloseDisplay(display);
    return frame;
}

Frame Gnuplot() {
    return Measure({"gnuplot", "-e", "set terminal x11; unset mouse; plot sin(x); pause 30"},
                   {"DISPLAY=" + server.display, "HOME=" + home}, "");
}

Frame Krivka(const std::string& binary) {
    return Measure({binary},
                   {"DISPLAY=" + server.display, "HOME=" + home, "KRIVKA_DISPLAY=window",
                    "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "LANG=C.UTF-8"},
                   "sin(x)\n");
}

// One turn is the peer, then the program; the time is the program's.
void BM_StartToFirstFrame(benchmark::State& state, const char* which) {
    if (!Server()) {
        state.SkipWithError(("no X server: " + whyNoServer).c_str());
        return;
    }
    std::string binary = KRIVKA_BINARY;
    if (std::strcmp(which, "before") == 0) {
        const char* before = std::getenv("KRIVKA_BEFORE_BINARY");
        if (before == nullptr || *before == '\0') {
            state.SkipWithError("KRIVKA_BEFORE_BINARY names no program");
            return;
        }
        binary = before;
    }
    double peerMs = 0, ownMs = 0, residentMb = 0;
    int turns = 0;
    for (auto _ : state) {
        const Frame peer = Gnuplot();
        const Frame own = Krivka(binary);
        if (peer.firstFrameMs < 0 || own.firstFrameMs < 0) {
            state.SkipWithError("a window did not show");
            return;
        }
        peerMs += peer.firstFrameMs;
        ownMs += own.firstFrameMs;
        residentMb += own.residentMb;
        ++turns;
        state.SetIterationTime(own.firstFrameMs / 1000);
    }
    state.counters["gnuplot_ms"] = peerMs / turns;
    state.counters["ratio"] = ownMs / peerMs;
    state.counters["resident_mb"] = residentMb / turns;
}

BENCHMARK_CAPTURE(BM_StartToFirstFrame, krivka, "krivka")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, before, "before")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
