// What the tests that start the built program as a process of its own share: the deadline, the
// prompt they wait for, the signals the program handles, a clock, a counter of texts, the end of
// the output for a failure's message and the folder the program runs in.
#pragma once

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Long enough for any machine; a program still running then is taken to hang.
constexpr int giveUpMs = 20000;

inline const char* const prompt = "f(x):=";

// Variables of the test's own environment that the program does not get: its settings, and
// those of a multiplexer the tests may run in, so that it runs there as on a plain terminal.
inline bool LeftOutOfTheProgramsEnvironment(const std::string& entry) {
    for (const char* prefix : {"KRIVKA_", "TMUX=", "TMUX_PANE=", "STY="}) {
        if (entry.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// The signals whose handling the program chooses, all at their default when it starts.
inline const int programSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT,
                                     SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                     SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};

inline long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

inline int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The last 100 bytes of a program's output with its escapes readable, for a failure's message.
inline std::string Tail(const std::string& output) {
    std::string tail;
    for (char c : output.substr(output.size() > 100 ? output.size() - 100 : 0)) {
        if (c == '\x1b')
            tail += "\\e";
        else if (c == '\r')
            tail += "\\r";
        else if (c == '\n')
            tail += "\\n";
        else
            tail += c;
    }
    return "output ends: " + tail;
}

// A new empty folder under TMPDIR (else /tmp) whose name starts with prefix; "" if none could be
// made.
inline std::string MakeTemporaryFolder(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    const std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}
