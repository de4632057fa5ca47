// The display server asked before SDL connects to it: the X11 connection set-up, or a Wayland
// round trip, each answered within the time or not at all.
#include "platform/screen/display_server.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A socket of the kind, not blocking, that no program started later inherits.
int NewSocket(int family) {
    return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Waits until the connect begun on fd is done; false where it failed or took too long.
bool Connected(int fd, int result, long long deadline) {
    if (result == 0) return true;
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    pollfd out{fd, POLLOUT, 0};
    for (;;) {
        const long long left = deadline - NowMs();
        if (left <= 0) return false;
        const int ready = poll(&out, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        int error = 0;
        socklen_t size = sizeof error;
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
}

// A Unix socket at path, abstract where it starts with '\0'; -1 where nothing listens.
int ConnectUnix(const std::string& path, long long deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = NewSocket(AF_UNIX);
    if (fd < 0) return -1;
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                                  (path[0] == '\0' ? 0 : 1));
    if (!Connected(fd, connect(fd, reinterpret_cast<sockaddr*>(&address), size), deadline)) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectTcp(const std::string& host, int port, long long deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = NewSocket(a->ai_family);
        if (fd >= 0 && !Connected(fd, connect(fd, a->ai_addr, a->ai_addrlen), deadline)) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Reads exactly length bytes (nullptr: drops them) before the deadline.
bool Receive(int fd, unsigned char* into, size_t length, long long deadline) {
    pollfd in{fd, POLLIN, 0};
    unsigned char dropped[4096];
    while (length > 0) {
        const long long left = deadline - NowMs();
        if (left <= 0) return false;
        const int ready = poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        unsigned char* to = into != nullptr ? into : dropped;
        const size_t most = into != nullptr ? length : std::min(length, sizeof dropped);
        const ssize_t n = recv(fd, to, most, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        if (into != nullptr) into += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool Send(int fd, const void* request, size_t length) {
    return send(fd, request, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
}

std::string Seconds(int ms) {
    const std::string whole = std::to_string(ms / 1000);
    return ms % 1000 == 0 ? whole : whole + "." + std::to_string(ms % 1000 / 100);
}

// [protocol/][host]:number[.screen] as Xlib reads it. False where the value is of another
// form (a socket's path), which is left to Xlib.
bool ParseX11(const std::string& value, std::string& protocol, std::string& host, int& number) {
    std::string rest = value;
    const size_t slash = rest.find('/');
    if (slash == 0) return false;
    if (slash != std::string::npos) {
        protocol = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    host = rest.substr(0, colon);
    // "host::number" is DECnet, which nobody serves any more: left to Xlib.
    if (!host.empty() && host.back() == ':') return false;
    const std::string digits = rest.substr(colon + 1, rest.find('.', colon) - colon - 1);
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::atoi(digits.c_str());
    return true;
}

// The connection stays open where the server answered, and is held for the caller.
bool Answered(bool answered, int fd, int& held) {
    if (answered) {
        held = fd;
    } else {
        close(fd);
    }
    return answered;
}

bool X11Answers(const std::string& value, int timeoutMs, std::string& whyNot, int& held) {
    std::string protocol, host;
    int number = 0;
    if (!ParseX11(value, protocol, host, number)) return true;
    const long long deadline = NowMs() + timeoutMs;
    int fd = -1;
    const bool local = host.empty() || host == "unix" || protocol == "unix";
    if (local) {
        // As Xlib connects: the abstract socket, then the file, then TCP on the machine itself.
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        fd = ConnectUnix(std::string(1, '\0') + path, deadline);
        if (fd < 0) fd = ConnectUnix(path, deadline);
        if (fd < 0 && protocol.empty() && host.empty())
            fd = ConnectTcp("localhost", 6000 + number, deadline);
    } else {
        fd = ConnectTcp(host, 6000 + number, deadline);
    }
    if (fd < 0) {
        whyNot = "nothing listens there";
        return false;
    }
    // The connection set-up without authorization: any answer, a refusal too, is an answer.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char head[8];
    const bool answered = Send(fd, setup, sizeof setup) && Receive(fd, head, sizeof head, deadline);
    if (!Answered(answered, fd, held))
        whyNot = "it took the connection and did not answer within " + Seconds(timeoutMs) + " s";
    return answered;
}

bool WaylandAnswers(const std::string& value, int timeoutMs, std::string& whyNot, int& held) {
    std::string path = value;
    if (path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return true;  // the library says why
        path = std::string(runtime) + "/" + value;
    }
    const long long deadline = NowMs() + timeoutMs;
    const int fd = ConnectUnix(path, deadline);
    if (fd < 0) {
        whyNot = "nothing listens there";
        return false;
    }
    // wl_display.sync (object 1, request 0, 12 bytes) with the new callback 2, in the
    // machine's byte order.
    const uint32_t sync[3] = {1, 12u << 16, 2};
    unsigned char event[8];
    const bool answered = Send(fd, sync, sizeof sync) && Receive(fd, event, sizeof event, deadline);
    if (!Answered(answered, fd, held))
        whyNot = "it took the connection and did not answer within " + Seconds(timeoutMs) + " s";
    return answered;
}

}  // namespace

bool DisplayServerAnswers(const std::string& variable, const std::string& value, int timeoutMs,
                          std::string& whyNot, int& held) {
    held = -1;
    if (value.empty()) return true;
    if (variable == "DISPLAY") return X11Answers(value, timeoutMs, whyNot, held);
    if (variable == "WAYLAND_DISPLAY") return WaylandAnswers(value, timeoutMs, whyNot, held);
    return true;
}
