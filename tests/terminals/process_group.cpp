// Process groups of the real terminals' tests.
#include "tests/terminals/process_group.h"

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_program.h"

namespace {

// The pointers borrow the strings' own buffers, so the strings must outlive the result unchanged.
// The null at the end is how execve finds the end of either list.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: only async-signal-safe calls.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& folder, int out, const std::string& program) {
    // Built before the fork, because filling a vector allocates memory, which the child may not
    // do.
    std::vector<char*> args = Pointers(argv), env = Pointers(environment);
    const pid_t pid = fork();
    // The parent leaves here, with the child's id or with -1 where fork failed; callers tell the
    // two apart by pid > 0.
    if (pid != 0) return pid;
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    // The copies made by dup2 stay open across execve, even where out itself is close-on-exec.
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    // A signal mask survives execve: if the caller had SIGTERM blocked, the program would start
    // with it blocked too and StopGroup's first signal would not reach it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(program.c_str(), args.data(), env.data());
    _exit(127);
}

// Asks every 10 ms without blocking and reaps the child once it has ended. On false, exitCode is
// left as it was.
bool AwaitExit(pid_t pid, int timeoutMs, int& exitCode) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // An exit with 3 gives 3; an end by a signal gives -1.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (done < 0 || NowMs() > deadline) return false;
        poll(nullptr, 0, 10);
    }
}

}  // namespace

ProcessGroup::~ProcessGroup() {
    StopGroup(*this);
}

std::string InstalledProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(':', start);
        // For the last folder end is npos, and substr cuts the huge length to what remains. An
        // empty entry, as in "/usr/bin::/bin", means the current folder.
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}

bool StartGroup(ProcessGroup& group, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment, const std::string& folder,
                const std::string& log) {
    // A name without a slash is looked up in the PATH of the tests, not in the one given in
    // environment.
    const std::string program =
        argv[0].find('/') != std::string::npos ? argv[0] : InstalledProgram(argv[0]);
    if (program.empty()) return false;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) return false;
    group.pid = Spawn(argv, environment, folder, out, program);
    close(out);
    if (group.pid > 0) setpgid(group.pid, group.pid);  // before the child's own, either wins
    // True says only that the fork worked: a program that fails to execute shows later as exit
    // code 127.
    return group.pid > 0;
}

bool GroupRunning(ProcessGroup& group) {
    if (group.pid <= 0) return false;
    int exitCode = -1;
    if (!AwaitExit(group.pid, 0, exitCode)) return true;
    group.exitCode = exitCode;
    // The leader is gone; what it left in its group is ended by the group's id.
    kill(-group.pid, SIGKILL);
    // The leader has been reaped and its id may be given out again, so later calls must not signal
    // it.
    group.pid = -1;
    return false;
}

void StopGroup(ProcessGroup& group) {
    if (group.pid <= 0) return;
    kill(-group.pid, SIGTERM);
    int exitCode = -1;
    if (!AwaitExit(group.pid, 3000, exitCode)) {
        kill(-group.pid, SIGKILL);
        AwaitExit(group.pid, 3000, exitCode);
    }
    // Whatever of the group outlived its leader.
    kill(-group.pid, SIGKILL);
    group.pid = -1;
}

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             std::string& output, int timeoutMs) {
    int pipes[2] = {-1, -1};
    if (pipe2(pipes, O_CLOEXEC) != 0) return -1;
    const std::string program =
        argv[0].find('/') != std::string::npos ? argv[0] : InstalledProgram(argv[0]);
    if (program.empty()) {
        close(pipes[0]);
        close(pipes[1]);
        return -1;
    }
    const pid_t pid = Spawn(argv, environment, "", pipes[1], program);
    // While the parent held the writing end too, read would never report the end of the output.
    close(pipes[1]);
    output.clear();
    // One deadline covers reading and exit: of 10000 ms, output that ends after 9800 leaves 200
    // for the exit.
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        const long long left = deadline - NowMs();
        pollfd in{pipes[0], POLLIN, 0};
        if (left <= 0 || poll(&in, 1, static_cast<int>(left)) <= 0) break;
        char buffer[65536];
        const ssize_t n = read(pipes[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(pipes[0]);
    int exitCode = -1;
    if (pid > 0 && !AwaitExit(pid, static_cast<int>(std::max(0LL, deadline - NowMs())), exitCode)) {
        kill(-pid, SIGKILL);
        // Reaps the killed child; the output read so far stays with the caller.
        AwaitExit(pid, 3000, exitCode);
        return -1;
    }
    return exitCode;
}
