// The programs the terminal layer runs (tmux, asked about the pane) are bounded as a whole: one
// that closes its output and runs on, or ignores the terminate, is killed at the bound and
// reaped within it, and only one that ended by itself with 0 counts.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/terminal/system_terminal.h"
#include "tests/support/child_program.h"

namespace {

// Processes of the process group that still run (zombies do not count), from /proc.
int RunningInGroup(int group) {
    int running = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid pgrp ...: the name may hold spaces, its closing bracket not.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        int parent = 0, processGroup = 0;
        if (rest >> state >> parent >> processGroup && processGroup == group && state != 'Z')
            ++running;
    }
    return running;
}

struct RunCase {
    const char* name;
    const char* script;  // for sh -c; writes its process id to the file named by $1 first
    bool answered;
    const char* output;
};

class ProgramRunner : public testing::TestWithParam<RunCase> {};

TEST_P(ProgramRunner, EndsWithinTheBoundAndLeavesNoProcess) {
    const std::string folder = MakeTemporaryFolder("krivka-runner");
    ASSERT_FALSE(folder.empty());
    const std::string pidFile = folder + "/pid";
    const std::string script = std::string("echo $$ >\"$1\"; ") + GetParam().script;
    const char* const argv[] = {"sh", "-c", script.c_str(), "sh", pidFile.c_str(), nullptr};
    std::string output;
    const long long start = NowMs();
    const bool answered = SystemTerminal().RunCommand(argv, output);
    const long long spent = NowMs() - start;
    EXPECT_EQ(answered, GetParam().answered);
    EXPECT_EQ(output, GetParam().output);
    // The bound is a second; the programs here would run for ten.
    EXPECT_LT(spent, 2000);
    int pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    // Reaped: not even a zombie is left.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // What it started ended with it: killed, it dies a moment later on a busy machine, and the
    // system reaps it in its own time.
    for (long long end = NowMs() + 1000; RunningInGroup(pid) > 0 && NowMs() < end;) usleep(10000);
    EXPECT_EQ(RunningInGroup(pid), 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(Children, ProgramRunner,
                         testing::Values(RunCase{"answers_and_ends", "echo 1\\|2", true, "1|2\n"},
                                         RunCase{"fails", "echo no; exit 3", false, "no\n"},
                                         RunCase{"closes_its_output_and_runs_on",
                                                 "echo 1\\|2; exec >&-; sleep 10", false, "1|2\n"},
                                         RunCase{"ignores_the_terminate",
                                                 "trap '' TERM; echo 1; sleep 10", false, "1\n"},
                                         RunCase{"closes_its_output_and_ignores_the_terminate",
                                                 "trap '' TERM; exec >&-; sleep 10", false, ""}),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
