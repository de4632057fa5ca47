// The window's library on POSIX systems: loaded only when the window is asked for, and where it
// cannot be loaded, one line that says why and the choice as for auto.
#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/screen/display_choice.h"
#include "platform/screen/display_setting.h"
#include "platform/screen/window_display.h"
#include "tests/support/scripted_terminal.h"

// Checks that the window's library is a run-time matter. The parameterized test names a library
// that cannot serve, reads the setting against a scripted terminal, and expects one error line and
// the display the terminal's answer leads to. The last test runs ldd on the built program and
// looks for window libraries in its list.
extern char** environ;

namespace {

struct LibraryCase {
    const char* name;
    const char* library;  // in place of SDL2's
    std::string why;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes.
void PrintTo(const LibraryCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowLibrary : public testing::TestWithParam<LibraryCase> {
  protected:
    WindowLibrary() : scope(terminal) {}
    ~WindowLibrary() override { UseWindowLibraryForTests(""); }

    // Declared before scope, which is built from it: members are made in this order and destroyed
    // in reverse, so the terminal outlives the scope.
    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

TEST_P(WindowLibrary, ThatCannotServeIsReportedOnceAndTheTerminalChooses) {
    UseWindowLibraryForTests(GetParam().library);
    terminal.environment["KRIVKA_DISPLAY"] = "Window";
    // Answers the device attributes query; the 4 in the reply is the attribute for Sixel graphics,
    // on which the Sixel expectation below rests.
    terminal.responder = [](const std::string& written, ScriptedTerminal& t) {
        if (written.find("\x1b[c") != std::string::npos) t.input.push_front({"\x1b[?62;4c", 0});
    };
    ReadDisplaySetting();
    EXPECT_EQ(terminal.errors,
              "krivka: KRIVKA_DISPLAY=Window: " + GetParam().why + "; choosing by the terminal\n");
    EXPECT_FALSE(WindowDisplayNamed());
    StartDisplayProbe();
    EXPECT_EQ(ChooseDisplay().kind, DisplayKind::Sixel);
    // Said once, when the setting was read.
    EXPECT_EQ(terminal.errors.find('\n'), terminal.errors.size() - 1);
}

// Two ways to fail: the first name cannot be opened at all, the second opens but lacks the SDL
// function looked up in it.
INSTANTIATE_TEST_SUITE_P(
    Libraries, WindowLibrary,
    testing::Values(LibraryCase{"missing", "libkrivka-missing.so.0",
                                "SDL2 cannot be loaded (libkrivka-missing.so.0: cannot open shared "
                                "object file: No such file or directory); the window needs "
                                "libsdl2-2.0-0"},
                    LibraryCase{"not_sdl", "libz.so.1",
                                "libz.so.1 has no SDL_SetHint: SDL2 2.0.16 or later is needed"}),
    [](const testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

// What the dynamic loader gives the program before it runs: ldd's list.
std::string LoadedAtStart(const char* program) {
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const char* argv[] = {"ldd", program, nullptr};
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, "ldd", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string listed;
    char buffer[4096];
    // Reads to end of file before waiting for the child, since ldd would block on a full pipe if
    // its list were left unread. When the spawn failed, nothing is read and the result is empty.
    for (ssize_t n; failed == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        listed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (failed == 0) waitpid(pid, nullptr, 0);
    return listed;
}

TEST(WindowLibraryAtStart, IsNotLinkedIntoTheProgram) {
    const std::string listed = LoadedAtStart(KRIVKA_BINARY);
    // An empty list would pass every check below, so libc must be seen first as proof that ldd
    // worked.
    ASSERT_NE(listed.find("libc.so"), std::string::npos) << "ldd gave: " << listed;
    for (const char* part : {"SDL", "libX", "xcb", "wayland", "libGL"})
        EXPECT_EQ(listed.find(part), std::string::npos) << part << " in " << listed;
}

}  // namespace
