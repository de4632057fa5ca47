// The built program as a user starts it: its own process, a working directory with or without
// help.txt, input and output through pipes or a pseudo-terminal, and signals from outside.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/help_trouble.h"
#include "tests/support/kitty_decode.h"
#include "tests/support/sixel_decode.h"
#include "tests/support/vt_screen.h"

extern char** environ;

namespace {

struct Outcome {
    bool gaveUp = false;  // still running at the deadline: killed
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

struct Child {
    pid_t pid = -1;
    int input = -1;     // its standard input, -1 once closed
    int output = -1;    // its standard output and error: a pipe, or the pseudo-terminal's master
    int terminal = -1;  // the pseudo-terminal's own side, kept to read its modes
    std::string terminalName;
    termios startModes{};  // the pseudo-terminal's modes before the program started
    std::string received;

    ~Child() {
        for (int fd : {input, output, terminal}) {
            if (fd >= 0) close(fd);
        }
    }
};

struct Launch {
    std::vector<std::pair<std::string, std::string>> environment;
    bool outputToTerminal = false;
    bool inputFromTerminal = false;
    // Standard output to this file instead, standard error still to the pipe.
    const char* outputFile = nullptr;
    // Ignored when the program starts, as nohup or a shell without job control leaves them.
    std::vector<int> ignoredSignals{};
    std::vector<std::string> arguments{};
    // In a session of its own without a terminal, as a service or a job of cron runs.
    bool noControllingTerminal = false;
};

// True once something was read; false when nothing came within timeoutMs or the output ended.
bool ReadSome(Child& child, int timeoutMs) {
    if (child.output < 0) return false;
    pollfd ready{child.output, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(child.output, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.received.append(buffer, static_cast<size_t>(n));
    return true;
}

// Reads until the output satisfies the condition; false at the deadline or the output's end.
bool WaitForOutput(Child& child, const std::function<bool(const std::string&)>& condition) {
    const long long deadline = NowMs() + giveUpMs;
    while (!condition(child.received)) {
        if (NowMs() > deadline) return false;
        pollfd ready{child.output, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0 && !ReadSome(child, 0)) return condition(child.received);
    }
    return true;
}

bool WaitForPrompts(Child& child, int prompts) {
    return WaitForOutput(
        child, [prompts](const std::string& out) { return Count(out, prompt) >= prompts; });
}

// Reads the output until the terminal's line discipline is raw (or cooked again); false at the
// deadline.
bool WaitForRawMode(Child& child, bool raw) {
    const long long deadline = NowMs() + giveUpMs;
    termios now{};
    for (;;) {
        if (tcgetattr(child.terminal, &now) != 0) return false;
        if (((now.c_lflag & ICANON) == 0) == raw) return true;
        if (NowMs() > deadline) return false;
        ReadSome(child, 10);
    }
}

void CloseInput(Child& child) {
    if (child.input >= 0) close(child.input);
    child.input = -1;
}

// False when the program no longer reads its input.
bool Send(Child& child, const std::string& bytes) {
    return child.input >= 0 &&
           write(child.input, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Waits for the end, reading the output meanwhile; kills the program at the deadline.
Outcome Finish(Child& child) {
    Outcome outcome;
    const long long deadline = NowMs() + giveUpMs;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) break;
        if (NowMs() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            outcome.gaveUp = true;
            break;
        }
        if (!ReadSome(child, 10) && child.output < 0) poll(nullptr, 0, 10);
    }
    // What a pseudo-terminal still passes on comes soon after the end.
    while (ReadSome(child, 200)) {
    }
    CloseInput(child);
    outcome.exited = !outcome.gaveUp && WIFEXITED(status);
    if (outcome.exited) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

class ProgramBinary : public testing::Test {
  protected:
    ProgramBinary() {
        // A program that ended must not take the test with it when its input is written to.
        signal(SIGPIPE, SIG_IGN);
        directory = MakeTemporaryFolder("krivka-binary");
        EXPECT_FALSE(directory.empty()) << "no temporary directory";
        std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", directory + "/help.txt");
    }

    ~ProgramBinary() override {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string Help() const { return directory + "/help.txt"; }

    // Starts the program in the directory, with a pipe to its input that stays open.
    void Start(Child& child, const Launch& launch = {}) {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
        if (launch.outputToTerminal || launch.inputFromTerminal) {
            const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            ASSERT_GE(master, 0);
            ASSERT_EQ(grantpt(master), 0);
            ASSERT_EQ(unlockpt(master), 0);
            const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
            ASSERT_GE(slave, 0);
            winsize size{};
            size.ws_col = 80;
            size.ws_row = 25;
            ioctl(slave, TIOCSWINSZ, &size);
            // Read before the fork: once the child runs, it may have made the terminal raw.
            ASSERT_EQ(tcgetattr(slave, &child.startModes), 0);
            out[0] = master;
            out[1] = slave;
            child.terminal = slave;
            child.terminalName = ptsname(master);
        } else {
            ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        }

        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            bool replaced = LeftOutOfTheProgramsEnvironment(entry);
            for (const auto& [name, value] : launch.environment)
                replaced |= entry.rfind(name + "=", 0) == 0;
            if (!replaced) environment.push_back(entry);
        }
        for (const auto& [name, value] : launch.environment)
            environment.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{"krivka"};
        words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int childInput = launch.inputFromTerminal ? out[1] : in[0];
        const int childOutput =
            launch.outputFile != nullptr ? open(launch.outputFile, O_WRONLY | O_CLOEXEC) : out[1];
        ASSERT_GE(childOutput, 0) << launch.outputFile;
        const bool controllingTerminal = launch.inputFromTerminal;
        const std::string folder = workingFolder.empty() ? directory : workingFolder;

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Only what is safe between fork and exec.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : programSignals) signal(s, SIG_DFL);
            for (int s : launch.ignoredSignals) signal(s, SIG_IGN);
            // The crashes the tests cause leave no core files behind.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (chdir(folder.c_str()) != 0) _exit(126);
            if (controllingTerminal) {
                setsid();
                ioctl(out[1], TIOCSCTTY, 0);
            }
            if (launch.noControllingTerminal) setsid();
            dup2(childInput, STDIN_FILENO);
            dup2(childOutput, STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        child.pid = pid;
        if (childOutput != out[1]) close(childOutput);
        close(in[0]);
        if (child.terminal < 0) close(out[1]);
        child.input = in[1];
        child.output = out[0];
    }

    // Starts a copy of the built program that has no installed help.txt above it, so that a
    // help.txt missing in the directory stays missing.
    void UseACopyWithoutInstalledHelp() {
        const std::string folder = directory + "/alone/bin";
        std::filesystem::create_directories(folder);
        program = folder + "/krivka";
        std::filesystem::copy_file(KRIVKA_BINARY, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    std::string directory;
    // What is started, and where: the built program, in the directory.
    std::string program = KRIVKA_BINARY;
    std::string workingFolder;
};

// A run that needs no input: standard input is /dev/null, the two output streams are kept apart.
struct QuickRun {
    Outcome outcome;
    std::string output;
    std::string errors;
};

QuickRun RunProgram(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) {
    QuickRun run;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return run;
    }
    std::vector<std::string> words{"krivka"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!LeftOutOfTheProgramsEnvironment(*variable)) variables.push_back(*variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int none = open("/dev/null", O_RDONLY);
        if (none < 0 || chdir(directory.c_str()) != 0) _exit(126);
        dup2(none, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(KRIVKA_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.output, &run.errors};
    const long long deadline = NowMs() + giveUpMs;
    int open = 2;
    while (open > 0 && NowMs() < deadline) {
        if (poll(streams, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (open > 0) {
        kill(pid, SIGKILL);
        run.outcome.gaveUp = true;
    }
    waitpid(pid, &status, 0);
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) close(stream.fd);
    }
    run.outcome.exited = !run.outcome.gaveUp && WIFEXITED(status);
    if (run.outcome.exited) run.outcome.exitCode = WEXITSTATUS(status);
    return run;
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> inOutput;  // each on standard output
    bool refused;                       // one line on standard error naming --help
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryArguments : public ProgramBinary,
                               public testing::WithParamInterface<ArgumentCase> {};

TEST_P(ProgramBinaryArguments, AnswerOrAreRefusedWithoutTheDialogue) {
    const QuickRun run = RunProgram(directory, GetParam().arguments);
    ASSERT_FALSE(run.outcome.gaveUp);
    ASSERT_TRUE(run.outcome.exited);
    EXPECT_EQ(run.outcome.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.output.find(prompt), std::string::npos) << "the dialogue ran";
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    for (const std::string& part : GetParam().inOutput)
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing in:\n"
                                                            << run.output;
    if (GetParam().refused) {
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(Count(run.errors, "\n"), 1) << run.errors;
        EXPECT_TRUE(run.errors.ends_with("\n"));
        EXPECT_NE(run.errors.find("--help"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.rfind("krivka: ", 0), 0u) << run.errors;
    } else {
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(run.output.ends_with("\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramBinaryArguments,
    testing::Values(
        ArgumentCase{"help",
                     {"--help"},
                     0,
                     {"Usage: krivka", "z changes the scale", "Enter alone quits",
                      "any\nkey closes the graph",
                      "KRIVKA_DISPLAY=kitty|sixel|braille|ascii|describe|window|auto",
                      "describe tells each\ngraph in a few lines of words", "NO_COLOR",
                      "a line z takes the scale from the line after it", "man krivka",
                      "krivka --probe >report.txt"},
                     false},
        ArgumentCase{
            "short_help", {"-h"}, 0, {"Usage: krivka", "z changes the scale", "man krivka"}, false},
        ArgumentCase{"version", {"--version"}, 0, {"krivka " KRIVKA_VERSION "\n"}, false},
        ArgumentCase{"short_version", {"-V"}, 0, {"krivka " KRIVKA_VERSION "\n"}, false},
        ArgumentCase{"unknown_option", {"--verbose"}, 2, {}, true},
        ArgumentCase{"unknown_short_option", {"-v"}, 2, {}, true},
        ArgumentCase{"short_options_run_together", {"-hV"}, 2, {}, true},
        ArgumentCase{"a_formula", {"sin(x)"}, 2, {}, true},
        ArgumentCase{"help_and_a_word", {"--help", "x"}, 2, {}, true},
        ArgumentCase{"probe_and_a_word", {"--probe", "x"}, 2, {}, true},
        ArgumentCase{"help_and_probe", {"--help", "--probe"}, 2, {}, true},
        ArgumentCase{"probe_run_together", {"--probex"}, 2, {}, true},
        ArgumentCase{"probe_in_one_dash", {"-probe"}, 2, {}, true}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// krivka --probe >report.txt: the terminal is probed through /dev/tty, the program's controlling
// terminal, and answered there; the report goes to the file, in plain lines.
TEST_F(ProgramBinary, ProbeReportsThroughTheControllingTerminalIntoAFile) {
    const std::string report = directory + "/report.txt";
    std::ofstream(report).close();
    Child child;
    Launch launch;
    launch.inputFromTerminal = true;
    launch.outputFile = report.c_str();
    launch.arguments = {"--probe"};
    launch.environment = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    Start(child, launch);
    // The terminal replies as xterm does once it has the device attributes' probe.
    ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
        return out.find("\x1b[c") != std::string::npos;
    })) << Tail(child.received);
    const std::string answers = "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4c";
    ASSERT_EQ(write(child.output, answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
    const Outcome outcome = Finish(child);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    const std::vector<std::string> lines = [&report] {
        std::vector<std::string> read;
        std::ifstream file(report);
        for (std::string line; std::getline(file, line);) read.push_back(line);
        return read;
    }();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "krivka " KRIVKA_VERSION " --probe");
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_NE(all.find("probe device attributes: \\e[c -> \\e[?63;1;2;4c in "), std::string::npos)
        << all;
    EXPECT_NE(all.find("\ndisplay: sixel, as the terminal takes Sixel pictures"), std::string::npos)
        << all;
    // The terminal is left as it was found: its modes, and nothing of the report on it.
    termios after{};
    ASSERT_EQ(tcgetattr(child.terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, child.startModes.c_lflag);
    EXPECT_EQ(child.received.find("krivka " KRIVKA_VERSION), std::string::npos);
}

// With no terminal to probe, one line says so, and the exit code is 2.
TEST_F(ProgramBinary, ProbeWithoutATerminalSaysSo) {
    Child child;
    Launch launch;
    launch.noControllingTerminal = true;
    launch.arguments = {"--probe"};
    Start(child, launch);
    const Outcome outcome = Finish(child);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(child.received,
              "krivka --probe: no terminal to probe: /dev/tty: No such device or "
              "address\n");
}

TEST_F(ProgramBinary, VersionIsTheWholeOutput) {
    for (const char* option : {"--version", "-V"}) {
        const QuickRun run = RunProgram(directory, {option});
        EXPECT_EQ(run.output, "krivka " KRIVKA_VERSION "\n") << option;
    }
}

TEST_F(ProgramBinary, ShortHelpIsTheLongHelp) {
    const QuickRun longHelp = RunProgram(directory, {"--help"});
    const QuickRun shortHelp = RunProgram(directory, {"-h"});
    EXPECT_EQ(shortHelp.output, longHelp.output);
    EXPECT_NE(shortHelp.output.find("Usage: krivka"), std::string::npos) << shortHelp.output;
}

struct DisplaySettingCase {
    const char* name;
    const char* value;
    bool warned;
    const char* picture;  // what the picture in the pipe holds
};

void PrintTo(const DisplaySettingCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryDisplaySetting : public ProgramBinary,
                                    public testing::WithParamInterface<DisplaySettingCase> {};

// Into a pipe the terminal cannot be probed, so an unknown value gives the plain text picture.
TEST_P(ProgramBinaryDisplaySetting, IsTakenInAnyCaseOrReportedBeforeTheIntro) {
    Child child;
    Start(child, Launch{{{"KRIVKA_DISPLAY", GetParam().value}}, false, false});
    ASSERT_TRUE(Send(child, "sin(x)\n"));
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    const std::string warning =
        std::string("krivka: KRIVKA_DISPLAY=") + GetParam().value +
        " is not one of kitty, sixel, braille, ascii, describe, window, auto; "
        "choosing by the terminal\n";
    // Standard error and output share the pipe: the warning comes first of all, and again last
    // of all, after the terminal is put back.
    EXPECT_EQ(child.received.rfind(warning, 0) == 0, GetParam().warned) << child.received;
    EXPECT_EQ(Count(child.received, "KRIVKA_DISPLAY"), GetParam().warned ? 2 : 0);
    if (GetParam().warned) {
        EXPECT_EQ(child.received.size() - child.received.rfind(warning), warning.size())
            << child.received;
    }
    const size_t first = child.received.find(prompt);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(child.received.find(GetParam().picture, first), std::string::npos) << child.received;
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryDisplaySetting,
                         testing::Values(DisplaySettingCase{"unknown", "foo", true, "y +15.0"},
                                         DisplaySettingCase{"misspelt", "sixle", true, "y +15.0"},
                                         DisplaySettingCase{"upper_case", "SIXEL", false,
                                                            "\x1bP0;0;0q"},
                                         DisplaySettingCase{"auto", "Auto", false, "y +15.0"}),
                         [](const testing::TestParamInfo<DisplaySettingCase>& info) {
                             return std::string(info.param.name);
                         });

class ProgramBinaryHelp : public ProgramBinary,
                          public testing::WithParamInterface<HelpErrorCase> {};

TEST_P(ProgramBinaryHelp, EndsWithTheRuntimeError) {
    if (!CauseHelpTrouble(Help(), GetParam().trouble))
        GTEST_SKIP() << "access is never denied to root";
    UseACopyWithoutInstalledHelp();
    Child child;
    Start(child);
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    const std::string line =
        "\nRuntime error " + std::to_string(GetParam().exitCode) + ": help.txt: ";
    const size_t at = child.received.find(line);
    ASSERT_NE(at, std::string::npos) << child.received;
    EXPECT_TRUE(child.received.ends_with("\n"));
    EXPECT_GT(child.received.size(), at + line.size() + 1) << "no reason given";
    EXPECT_EQ(Count(child.received, prompt), 0);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryHelp, HelpErrorCases(), HelpErrorCaseName);

struct PlainCase {
    const char* name;
    const char* term;
    bool outputToTerminal;
};

void PrintTo(const PlainCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryPlain : public ProgramBinary, public testing::WithParamInterface<PlainCase> {};

TEST_P(ProgramBinaryPlain, SessionWithoutEscapes) {
    Child child;
    Start(child, Launch{{{"TERM", GetParam().term}}, GetParam().outputToTerminal, false});
    ASSERT_TRUE(Send(child, "sin(x)\n\n"));
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(child.received.find('\x1b'), std::string::npos) << child.received;
    EXPECT_EQ(Count(child.received, prompt), 2);
    // The picture of the curve came between the prompts.
    const size_t first = child.received.find(prompt);
    const size_t second = child.received.rfind(prompt);
    EXPECT_NE(child.received.substr(first, second - first).find('*'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryPlain,
                         testing::Values(PlainCase{"pipe", "xterm-256color", false},
                                         PlainCase{"dumb_pipe", "dumb", false},
                                         PlainCase{"dumb_terminal", "dumb", true}),
                         [](const testing::TestParamInfo<PlainCase>& info) {
                             return std::string(info.param.name);
                         });

// TERM=dumb on a real terminal, whose own echo is off while a line is edited: the program shows
// the typing itself, Backspace included, without escape sequences.
TEST_F(ProgramBinary, DumbTerminalShowsWhatIsTyped) {
    Child child;
    Start(child, Launch{{{"TERM", "dumb"}}, true, true});
    ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    ASSERT_EQ(write(child.output, "sinx\x7f(x)\r", 9), 9);
    ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
        return out.find('*', out.find(prompt)) != std::string::npos;
    })) << child.received;
    ASSERT_EQ(write(child.output, "q", 1), 1);
    ASSERT_TRUE(WaitForPrompts(child, 2)) << child.received;
    ASSERT_EQ(write(child.output, "\r", 1), 1);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(child.received.find('\x1b'), std::string::npos) << child.received;
    EXPECT_NE(child.received.find(std::string(prompt) + "sinx\b \b(x)\r\n"), std::string::npos)
        << child.received;
}

TEST_F(ProgramBinary, LinesFromAPipeAreTakenAsTheyCome) {
    Child child;
    Start(child);
    ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    ASSERT_TRUE(Send(child, "sin(x)\n"));
    // The curve's stars after the prompt: the graph is out while the input stays open.
    ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
        return out.find('*', out.find(prompt)) != std::string::npos;
    })) << child.received;
    // No key closes the graph in a pipe: the next prompt follows by itself.
    ASSERT_TRUE(WaitForPrompts(child, 2)) << child.received;
    ASSERT_TRUE(Send(child, "\n"));
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, prompt), 2);
}

// printf 'sin(x)\nx^2\ntan x\n' | krivka: each line plotted in turn, then the end of input ends.
TEST_F(ProgramBinary, AFileOfFormulasPlotsEveryLine) {
    Child child;
    Start(child);
    ASSERT_TRUE(Send(child, "sin(x)\nx^2\ntan x\n"));
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, prompt), 4);
    // The top label of the y axis stands once in every picture.
    EXPECT_EQ(Count(child.received, "y +15.0"), 3);
}

// KRIVKA_DISPLAY=sixel krivka <formulas >graph.six, then cat graph.six: a file is no screen, so
// each picture goes where the cursor is, right after its formula's line, with a line end after
// it; nothing homes the cursor, clears or switches the screen, and the graphs come in order.
class ProgramBinaryFileOfPictures : public ProgramBinary,
                                    public testing::WithParamInterface<const char*> {};

TEST_P(ProgramBinaryFileOfPictures, HoldsTheGraphsInOrderBetweenTheLines) {
    const std::string display = GetParam();
    if (display == "sixel" && !CanDecodeSixel()) GTEST_SKIP() << "libsixel not installed";
    const std::string file = directory + "/graph." + display;
    std::ofstream(file).close();
    Launch launch{{{"KRIVKA_DISPLAY", display}}};
    launch.outputFile = file.c_str();
    Child child;
    Start(child, launch);
    ASSERT_TRUE(Send(child, "sin(x)\nx^2-3*x\n\n"));
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    for (const char* screenWide : {"\x1b[H", "\x1b[2J", "\x1b[?1049h", "\x1b[?1049l"}) {
        EXPECT_EQ(written.find(screenWide), std::string::npos)
            << "ESC" << std::string(screenWide + 1);
    }
    const std::string opening = display == "sixel" ? "\x1bP" : "\x1b_G";
    std::vector<std::string> kittyIds;
    size_t at = 0;
    for (const char* text : {"sin(x)", "x^2-3*x"}) {
        SCOPED_TRACE(text);
        const std::string line = std::string(prompt) + text + "\n";
        const size_t lineAt = written.find(line, at);
        ASSERT_NE(lineAt, std::string::npos) << written.substr(at, 400);
        const size_t start = lineAt + line.size();
        ASSERT_EQ(written.compare(start, opening.size(), opening), 0);
        // The picture ends with the string terminator of its last escape, kitty's m=0 chunk.
        const size_t last = display == "sixel" ? start : written.find("m=0;", start);
        ASSERT_NE(last, std::string::npos);
        const size_t end = written.find("\x1b\\", last);
        ASSERT_NE(end, std::string::npos);
        ASSERT_LT(end + 2, written.size());
        EXPECT_EQ(written[end + 2], '\n') << "a line end after the picture";
        const std::string picture = written.substr(start, end + 2 - start);
        Framebuffer shown;
        ASSERT_EQ(display == "sixel" ? DecodeSixelPicture(picture, shown)
                                     : DecodeKittyPicture(picture, shown),
                  "");
        EXPECT_TRUE(shown.pixels == DrawGraph(text, 16).pixels.pixels) << "the graph of " << text;
        if (display == "kitty") {
            // The cursor moved past the picture, and an id of its own, which a later picture
            // does not take over.
            std::string error;
            const std::vector<Command> commands = ReadCommands(picture, error);
            ASSERT_EQ(error, "");
            EXPECT_EQ(commands.front().Key("C"), "0");
            kittyIds.push_back(commands.front().Key("i"));
        }
        at = end + 3;
    }
    if (display == "kitty") {
        ASSERT_EQ(kittyIds.size(), 2u);
        EXPECT_NE(kittyIds[0], kittyIds[1]);
    }
    EXPECT_EQ(written.find(opening, at), std::string::npos) << "two pictures only";
    EXPECT_EQ(Count(written, prompt), 3);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryFileOfPictures, testing::Values("sixel", "kitty"));

struct SignalCase {
    const char* name;
    int signal;
    int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinarySignal : public ProgramBinary, public testing::WithParamInterface<SignalCase> {};

TEST_P(ProgramBinarySignal, AtThePromptEndsWithItsCode) {
    Child child;
    Start(child);
    ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    kill(child.pid, GetParam().signal);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinarySignal,
                         testing::Values(SignalCase{"sigint", SIGINT, 130},
                                         SignalCase{"sigterm", SIGTERM, 143},
                                         SignalCase{"sighup", SIGHUP, 129}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

class ProgramBinaryIgnoredSignal : public ProgramBinary,
                                   public testing::WithParamInterface<SignalCase> {};

// nohup krivka, or krivka & in a shell without job control: the signal changes nothing, and the
// dialogue goes on to its ordinary end.
TEST_P(ProgramBinaryIgnoredSignal, StaysIgnored) {
    Child child;
    Launch launch;
    launch.ignoredSignals = {GetParam().signal};
    Start(child, launch);
    ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    kill(child.pid, GetParam().signal);
    ASSERT_TRUE(Send(child, "sin(x)\n"));
    ASSERT_TRUE(WaitForPrompts(child, 2)) << child.received;
    kill(child.pid, GetParam().signal);
    ASSERT_TRUE(Send(child, "\n"));
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_EQ(Count(child.received, "y +15.0"), 1) << child.received;
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryIgnoredSignal,
                         testing::Values(SignalCase{"sighup_under_nohup", SIGHUP, 0},
                                         SignalCase{"sigint_in_the_background", SIGINT, 0},
                                         SignalCase{"sigquit_in_the_background", SIGQUIT, 0},
                                         SignalCase{"sigterm", SIGTERM, 0}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

// Whether what the last `set` turned on was turned off again by a later `reset`.
bool TurnedOffAgain(const std::string& out, const std::string& set, const std::string& reset) {
    const size_t on = out.rfind(set);
    if (on == std::string::npos) return true;
    return out.find(reset, on + set.size()) != std::string::npos;
}

struct InterruptCase {
    const char* name;
    bool onTheGraph;  // else at the prompt
    int signal;       // the signal sent, or the one the typed key raises
    const char* key;  // typed on the terminal instead of sending the signal, or nullptr
    int exitCode;     // 0: the program ends by the signal itself
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryInterrupt : public ProgramBinary,
                               public testing::WithParamInterface<InterruptCase> {};

TEST_P(ProgramBinaryInterrupt, RestoresTheTerminal) {
    Child child;
    Start(child, Launch{{{"TERM", "xterm-256color"}, {"KRIVKA_DISPLAY", "braille"}}, true, true});
    const termios before = child.startModes;
    ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    // What is typed before the line editor takes the terminal would be echoed by the terminal.
    ASSERT_TRUE(WaitForRawMode(child, true));
    if (!GetParam().onTheGraph) {
        // Typed, but not yet taken with Enter.
        ASSERT_EQ(write(child.output, "sin", 3), 3);
        ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
            return out.find("sin", out.find(prompt)) != std::string::npos;
        })) << child.received;
    } else {
        ASSERT_EQ(write(child.output, "sin(x)\r", 7), 7);
        ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
            // Braille dots (U+28xx, lead byte E2) after the switch to the graph's screen.
            const size_t screen = out.find("\x1b[?1049h");
            return screen != std::string::npos && out.find('\xe2', screen) != std::string::npos;
        })) << child.received;
    }
    // Only with the terminal in raw mode does the end have something to undo.
    ASSERT_TRUE(WaitForRawMode(child, true));
    if (GetParam().key != nullptr) {
        ASSERT_EQ(write(child.output, GetParam().key, 1), 1);
    } else {
        kill(child.pid, GetParam().signal);
    }
    const Outcome outcome = Finish(child);
    // The end of the session hung the old side up; the modes stay with the terminal.
    termios after{};
    const int slave = open(child.terminalName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_EQ(tcgetattr(slave, &after), 0);
    close(slave);
    ASSERT_FALSE(outcome.gaveUp);
    if (GetParam().exitCode == 0) {
        // Ended by its own signal, as the user expects of it (with a core dump where allowed).
        EXPECT_FALSE(outcome.exited) << "exit code " << outcome.exitCode;
        EXPECT_EQ(outcome.signal, GetParam().signal);
    } else {
        ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
        EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    }
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    const std::string& out = child.received;
    // The shell goes on at the start of the line below the prompt, whose text stays.
    VtScreen screen(80, 25);
    screen.Feed(out);
    EXPECT_EQ(screen.CursorColumn(), 1) << Tail(out);
    EXPECT_EQ(screen.CursorRow(), 6) << Tail(out);
    EXPECT_EQ(screen.Row(5), GetParam().onTheGraph ? "f(x):=sin(x)" : "f(x):=sin");
    // The handler drew the text screen again in the terminal's own colours.
    EXPECT_EQ(screen.FirstColoredCell(), "") << Tail(out);
    EXPECT_TRUE(TurnedOffAgain(out, "\x1b[?1049h", "\x1b[?1049l"))
        << "left on the graph's screen; " << Tail(out);
    EXPECT_TRUE(TurnedOffAgain(out, "\x1b[?25l", "\x1b[?25h"))
        << "cursor left hidden; " << Tail(out);
    EXPECT_TRUE(TurnedOffAgain(out, "\x1b[0;", "\x1b[0m")) << "colour left set; " << Tail(out);
    // The shell goes on from the cursor: the rest of the screen is clean, the intro's help too.
    EXPECT_FALSE(screen.OnAlternateScreen());
    for (int row = screen.CursorRow() + 1; row <= 25; ++row)
        EXPECT_EQ(screen.Row(row), "") << "row " << row << " left over; " << Tail(out);
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramBinaryInterrupt,
    testing::Values(InterruptCase{"ctrl_c_at_the_prompt", false, SIGINT, "\x03", 130},
                    InterruptCase{"sigterm_at_the_prompt", false, SIGTERM, nullptr, 143},
                    InterruptCase{"ctrl_c_on_the_graph", true, SIGINT, "\x03", 130},
                    InterruptCase{"sighup_on_the_graph", true, SIGHUP, nullptr, 129},
                    InterruptCase{"ctrl_backslash_at_the_prompt", false, SIGQUIT, "\x1c", 0},
                    InterruptCase{"ctrl_backslash_on_the_graph", true, SIGQUIT, "\x1c", 0},
                    InterruptCase{"sigabrt_at_the_prompt", false, SIGABRT, nullptr, 0},
                    InterruptCase{"sigsegv_on_the_graph", true, SIGSEGV, nullptr, 0},
                    InterruptCase{"sigbus_at_the_prompt", false, SIGBUS, nullptr, 0},
                    InterruptCase{"sigfpe_on_the_graph", true, SIGFPE, nullptr, 0},
                    InterruptCase{"sigill_on_the_graph", true, SIGILL, nullptr, 0}),
    [](const testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

struct OwedRepliesCase {
    const char* name;
    const char* key;  // the way out, typed at the prompt
    int exitCode;
    // What follows the restore: the end of the prompt's line if it was open, as the terminal
    // passes it on (a carriage return added to the line feed).
    const char* last;
};

void PrintTo(const OwedRepliesCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryOwedReplies : public ProgramBinary,
                                 public testing::WithParamInterface<OwedRepliesCase> {};

// A terminal slow to reply to the probes of the start, as over ssh: the program ends first, takes
// the replies in, and what the user typed after them is what the shell reads.
TEST_P(ProgramBinaryOwedReplies, AreNeitherEchoedNorLeftForTheShell) {
    Child child;
    const long long started = NowMs();
    Start(child, Launch{{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}, true, true});
    ASSERT_TRUE(WaitForOutput(child, [](const std::string& out) {
        return out.find("\x1b[c") != std::string::npos && Count(out, prompt) == 1;
    })) << child.received;
    ASSERT_TRUE(WaitForRawMode(child, true));
    ASSERT_EQ(write(child.output, GetParam().key, 1), 1);
    // The screen is put back at once, the replies awaited after it.
    const std::string restored = "\x1b[0m\x1b[?25h\x1b[J";
    ASSERT_TRUE(WaitForOutput(child, [&](const std::string& out) {
        return out.find(restored, out.find(prompt)) != std::string::npos;
    })) << Tail(child.received);
    const std::string replies = "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c";
    ASSERT_EQ(write(child.output, (replies + "ls\r").data(), replies.size() + 3),
              static_cast<ssize_t>(replies.size() + 3));
    const long long replied = NowMs();
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp);
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    if (replied - started >= 1000) GTEST_SKIP() << "replied after the program's wait was over";
    // Nothing came after the restore: no echo of a reply.
    const size_t restore = child.received.rfind(restored);
    ASSERT_NE(restore, std::string::npos);
    EXPECT_EQ(child.received.substr(restore + restored.size()), GetParam().last)
        << Tail(child.received);
    // What the shell reads next, the line discipline's buffer as it is.
    termios modes{};
    ASSERT_EQ(tcgetattr(child.terminal, &modes), 0);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(child.terminal, TCSANOW, &modes), 0);
    char left[64];
    const ssize_t n = read(child.terminal, left, sizeof left);
    EXPECT_EQ(std::string(left, static_cast<size_t>(std::max<ssize_t>(n, 0))), "ls\r");
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryOwedReplies,
                         testing::Values(OwedRepliesCase{"enter_alone", "\r", 0, ""},
                                         OwedRepliesCase{"ctrl_c", "\x03", 130, "\r\r\n"}),
                         [](const testing::TestParamInfo<OwedRepliesCase>& info) {
                             return std::string(info.param.name);
                         });

struct ClosedOutputCase {
    const char* name;
    bool afterThePrompt;  // else before the program writes anything
};

void PrintTo(const ClosedOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryClosedOutput : public ProgramBinary,
                                  public testing::WithParamInterface<ClosedOutputCase> {};

TEST_P(ProgramBinaryClosedOutput, EndsTheProgram) {
    Child child;
    Start(child);
    if (GetParam().afterThePrompt) {
        ASSERT_TRUE(WaitForPrompts(child, 1)) << child.received;
    }
    close(child.output);
    child.output = -1;
    // The input stays open: only the lost output can end it. The program may be gone already.
    Send(child, "sin(x)\n");
    const Outcome outcome = Finish(child);
    EXPECT_FALSE(outcome.gaveUp) << "still running with nobody reading its output";
    EXPECT_TRUE(outcome.exited || outcome.signal == SIGPIPE) << "signal " << outcome.signal;
    if (outcome.exited) {
        EXPECT_EQ(outcome.exitCode, 141);
    }
}

TEST_F(ProgramBinary, AFullDiskEndsWithTheDiskWriteError) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Child child;
    Launch launch;
    launch.outputFile = "/dev/full";
    Start(child, launch);
    // The input stays open: only the failed output can end it.
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp) << "still running with its output failing";
    ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 101);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryClosedOutput,
                         testing::Values(ClosedOutputCase{"from_the_start", false},
                                         ClosedOutputCase{"after_the_first_prompt", true}),
                         [](const testing::TestParamInfo<ClosedOutputCase>& info) {
                             return std::string(info.param.name);
                         });

// ./build/krivka, where the README and the Makefile start it, from a folder without help.txt:
// the build tree is laid out as an install, so the program finds the project's help.
TEST_F(ProgramBinary, TheBuiltProgramFindsItsHelpFromAnyFolder) {
    const std::string empty = directory + "/empty";
    std::filesystem::create_directory(empty);
    program = KRIVKA_BUILD_PROGRAM;
    workingFolder = empty;
    Child child;
    Start(child);
    Send(child, "\n");
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0) << child.received;
    std::ifstream help(KRIVKA_SOURCE_DIR "/help.txt");
    std::string firstLine;
    ASSERT_TRUE(std::getline(help, firstLine));
    ASSERT_FALSE(firstLine.empty());
    EXPECT_EQ(Count(child.received, firstLine), 1) << child.received;
    EXPECT_EQ(Count(child.received, prompt), 1);
}

// An install tree as `cmake --install` lays it out, with a copy of the built program and a
// help.txt of its own, and an empty working directory beside it.
class ProgramBinaryInstalled : public ProgramBinary {
  protected:
    ProgramBinaryInstalled() {
        std::filesystem::create_directories(prefix + "/bin");
        std::filesystem::create_directories(prefix + "/share/krivka");
        std::filesystem::copy_file(KRIVKA_BINARY, prefix + "/bin/krivka");
        std::filesystem::permissions(prefix + "/bin/krivka", std::filesystem::perms::owner_all);
        WriteFile(InstalledHelp(), installedText + "\n");
        std::filesystem::create_directory(empty);
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }

    std::string InstalledHelp() const { return prefix + "/share/krivka/help.txt"; }

    // The installed program started in the empty folder, given an empty line: its outcome.
    Outcome RunInstalled(Child& child, const std::string& folder) {
        program = prefix + "/bin/krivka";
        workingFolder = folder;
        Start(child);
        Send(child, "\n");
        CloseInput(child);
        return Finish(child);
    }

    const std::string prefix = directory + "/prefix";
    const std::string empty = directory + "/empty";
    const std::string installedText = "the installed help";
};

TEST_F(ProgramBinaryInstalled, ShowsTheInstalledHelpFromAnEmptyFolder) {
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, installedText), 1) << child.received;
    EXPECT_EQ(Count(child.received, prompt), 1);
}

TEST_F(ProgramBinaryInstalled, StillFindsItAfterThePrefixIsMoved) {
    const std::string moved = directory + "/moved";
    std::filesystem::rename(prefix, moved);
    Child child;
    program = moved + "/bin/krivka";
    workingFolder = empty;
    Start(child);
    Send(child, "\n");
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, installedText), 1) << child.received;
}

TEST_F(ProgramBinaryInstalled, AHelpInTheCurrentFolderComesFirst) {
    WriteFile(empty + "/help.txt", "my own help\n");
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, "my own help"), 1) << child.received;
    EXPECT_EQ(Count(child.received, installedText), 0);
}

// A link to nothing is no file: the installed copy is read, as for a missing help.txt.
TEST_F(ProgramBinaryInstalled, ALinkToNothingInTheCurrentFolderIsPassedOver) {
    std::filesystem::create_symlink(directory + "/nothing", empty + "/help.txt");
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(Count(child.received, installedText), 1) << child.received;
}

// Neither copy there: error 2, and the line names both folders that were looked in.
TEST_F(ProgramBinaryInstalled, WithoutEitherCopyNamesTheFoldersTried) {
    std::filesystem::remove(InstalledHelp());
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 2);
    const std::string canonicalEmpty = std::filesystem::canonical(empty).string();
    const std::string canonicalShare = std::filesystem::canonical(prefix + "/share/krivka");
    EXPECT_NE(child.received.find("Runtime error 2: help.txt: soubor neexistuje v " +
                                  canonicalEmpty + " ani v " + canonicalShare + "\n"),
              std::string::npos)
        << child.received;
    EXPECT_EQ(Count(child.received, prompt), 0);
}

TEST_F(ProgramBinaryInstalled, WithoutTheShareFolderNamesTheFoldersTried) {
    std::filesystem::remove_all(prefix + "/share");
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(child.received.find("Runtime error 2: help.txt: soubor neexistuje v "),
              std::string::npos)
        << child.received;
    EXPECT_NE(child.received.find("/share/krivka\n"), std::string::npos) << child.received;
}

// An installed copy that is there but cannot be read is reported under its own path.
TEST_F(ProgramBinaryInstalled, AnInstalledCopyThatIsAFolderIsReported) {
    std::filesystem::remove(InstalledHelp());
    std::filesystem::create_directory(InstalledHelp());
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 100);
    const std::string path = std::filesystem::canonical(InstalledHelp()).string();
    EXPECT_NE(child.received.find("Runtime error 100: " + path + ": "), std::string::npos)
        << child.received;
}

class ProgramBinaryInstalledHelp : public ProgramBinaryInstalled,
                                   public testing::WithParamInterface<HelpErrorCase> {};

// A help.txt in the current folder that is there but cannot be read keeps its own error; only
// a missing one gives way to the installed copy.
TEST_P(ProgramBinaryInstalledHelp, TheCurrentFolderFirst) {
    const std::string own = empty + "/help.txt";
    WriteFile(own, "my own help\n");
    if (!CauseHelpTrouble(own, GetParam().trouble))
        GTEST_SKIP() << "access is never denied to root";
    Child child;
    const Outcome outcome = RunInstalled(child, empty);
    ASSERT_TRUE(outcome.exited);
    if (GetParam().trouble == HelpTrouble::Missing) {
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(Count(child.received, installedText), 1) << child.received;
        return;
    }
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_NE(child.received.find("Runtime error " + std::to_string(GetParam().exitCode) +
                                  ": help.txt: "),
              std::string::npos)
        << child.received;
    EXPECT_EQ(Count(child.received, installedText), 0);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryInstalledHelp, HelpErrorCases(), HelpErrorCaseName);

struct EndlessCase {
    const char* name;
    const char* target;  // what help.txt links to; nullptr: help.txt is a FIFO
};

void PrintTo(const EndlessCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramBinaryEndlessHelp : public ProgramBinary,
                                 public testing::WithParamInterface<EndlessCase> {};

// A help.txt that would never open (a FIFO without a writer) or never end (a device): the
// program does not wait for it, and ends with the read error.
TEST_P(ProgramBinaryEndlessHelp, IsTheReadErrorAtOnce) {
    std::filesystem::remove(Help());
    if (GetParam().target == nullptr) {
        ASSERT_EQ(mkfifo(Help().c_str(), 0600), 0);
    } else {
        std::filesystem::create_symlink(GetParam().target, Help());
    }
    Child child;
    Start(child);
    CloseInput(child);
    const Outcome outcome = Finish(child);
    ASSERT_FALSE(outcome.gaveUp) << "still at help.txt";
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 100);
    EXPECT_NE(child.received.find("Runtime error 100: help.txt: soubor nelze cist\n"),
              std::string::npos)
        << child.received;
    EXPECT_EQ(Count(child.received, prompt), 0);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramBinaryEndlessHelp,
                         testing::Values(EndlessCase{"a_fifo", nullptr},
                                         EndlessCase{"a_link_to_dev_zero", "/dev/zero"},
                                         EndlessCase{"a_link_to_dev_urandom", "/dev/urandom"}),
                         [](const testing::TestParamInfo<EndlessCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
