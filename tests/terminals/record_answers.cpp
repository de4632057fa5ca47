// Run inside a terminal: asks it each query of terminalQueries, one at a time, each followed by
// the device attributes, which every terminal answers, and writes what came before their answer
// into the file named, with the window's size as the terminal gives it. Nothing is written on
// the screen but what the terminal itself makes of the queries.
#include <cstdio>
#include <string>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/terminal_queries.h"

namespace {

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Where the device attributes' answer ("ESC [ ? ... c") starts in bytes, npos while none is
// whole.
size_t AttributesAnswer(const std::string& bytes) {
    for (size_t at = bytes.find("\x1b[?"); at != std::string::npos;
         at = bytes.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < bytes.size() &&
               (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
            ++end;
        if (end < bytes.size() && bytes[end] == 'c') return at;
    }
    return std::string::npos;
}

// The terminal's bytes up to and with the device attributes' answer, within timeoutMs.
bool ReadUpToAttributes(std::string& bytes, int timeoutMs) {
    const long long deadline = Now() + timeoutMs;
    while (AttributesAnswer(bytes) == std::string::npos) {
        const long long left = deadline - Now();
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (left <= 0 || poll(&in, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return false;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void Send(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_answers FILE\n");
        return 2;
    }
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        std::fprintf(stderr, "record_answers: not in a terminal\n");
        return 1;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    std::string lines;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        lines += "window " + std::to_string(size.ws_col) + " " + std::to_string(size.ws_row) + " " +
                 std::to_string(size.ws_xpixel) + " " + std::to_string(size.ws_ypixel) + "\n";
    }
    int status = 0;
    for (const TerminalQuery& query : terminalQueries) {
        const bool attributes = query.bytes == deviceAttributesProbe;
        Send(query.bytes);
        if (!attributes) Send(deviceAttributesProbe);
        std::string bytes;
        if (!ReadUpToAttributes(bytes, 3000)) {
            std::fprintf(stderr, "record_answers: no device attributes after %s\n", query.name);
            status = 1;
            break;
        }
        const size_t sentinel = AttributesAnswer(bytes);
        std::string answer = attributes ? bytes.substr(sentinel) : bytes.substr(0, sentinel);
        if (attributes) answer = answer.substr(0, answer.find('c') + 1);
        lines += std::string("answer ") + query.name + " " +
                 (answer.empty() ? std::string("-") : EscapedText(answer)) + "\n";
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr || std::fputs(lines.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "record_answers: cannot write %s\n", argv[1]);
        return 1;
    }
    return status;
}
