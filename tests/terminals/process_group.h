// Programs a real terminal's test starts: each the leader of a process group of its own, so that
// whatever it starts in turn (a D-Bus daemon, a terminal's server) is ended with it, by the
// group's id.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct ProcessGroup {
    pid_t pid = -1;  // the leader, whose id is the group's
    int exitCode = -1;

    ~ProcessGroup();
};

// Starts argv in folder with exactly the environment given (name=value), its output and errors
// appended to log; false where it cannot be started.
bool StartGroup(ProcessGroup& group, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment, const std::string& folder,
                const std::string& log);
// Whether the leader still runs.
bool GroupRunning(ProcessGroup& group);
// Ends the group: SIGTERM, and SIGKILL for what is left after a moment.
void StopGroup(ProcessGroup& group);

// Runs argv to its end within timeoutMs, its output into output; its exit code, or -1 where it
// could not be started or had to be ended.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             std::string& output, int timeoutMs);

// The program's path, from PATH as the tests have it; "" where it is not installed.
std::string InstalledProgram(const std::string& name);
