// The one place that touches the terminal: bytes out, bytes in, modes, sizes and the restore.
// A backend can be swapped in, so that tests run the whole program against a scripted terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/terminal/passthrough.h"
#include "platform/terminal/terminal_size.h"

// What the terminal behind a backend can do, as its backend knows it.
struct TerminalAbilities {
    bool escapes = true;  // its output, where it is a terminal at all, takes escape sequences
    bool utf8 = false;    // it shows UTF-8
    // Replies to the program's probes may arrive while the user types, and are taken in then;
    // where not, the terminal is probed only when the first graph is opened.
    bool repliesWhileTyping = true;
    // The program may be stopped, continued and run in the background, where it must not talk
    // to the terminal.
    bool jobControl = true;
};

class TerminalBackend {
  public:
    virtual ~TerminalBackend() = default;
    virtual bool InputIsTerminal() = 0;
    virtual bool OutputIsTerminal() = 0;
    // True when the program may talk to the terminal without being stopped (foreground group).
    // Asked only where the terminal has job control.
    virtual bool InForeground() { return true; }
    virtual const char* Environment(const char* name) = 0;
    // As a POSIX terminal says it: escapes unless TERM is "dumb", UTF-8 where the locale's
    // variables (LC_ALL, then LC_CTYPE, then LANG, the first one set) name it.
    virtual TerminalAbilities Abilities();
    // Writes everything; false when the output is gone.
    virtual bool Write(const char* data, size_t length) = 0;
    // Writes to the standard error stream, unbuffered.
    virtual void WriteError(const char* data, size_t length);
    // After a failed Write: true when nobody reads any more (a closed pipe or terminal), false
    // when the output itself failed (a full disk).
    virtual bool OutputClosed() { return true; }
    // Waits at most timeoutMs (negative: without limit) for input. Returns the number of bytes
    // read, 0 when the time ran out, -1 at the end of input.
    virtual int Read(char* buffer, int capacity, int timeoutMs) = 0;
    virtual bool GetTerminalSize(TerminalSize& size) = 0;
    virtual void SetRawMode(bool raw) = 0;
    // True once after each change of the terminal's size.
    virtual bool TakeResize() = 0;
    // True once after the program was stopped and continued, with the terminal taken back:
    // what was on the screen has to be shown again. Systems without job control never say so.
    virtual bool TakeContinued() { return false; }
    // Monotonic milliseconds, for the waits of the key reader.
    virtual long long NowMs() = 0;
    // The same clock in microseconds, for telling how long the terminal took to answer.
    virtual long long NowUs() { return NowMs() * 1000; }
    // Talks from now on to the terminal the program was started from whatever its standard
    // streams are (a file, a pipe): on POSIX systems the controlling terminal, /dev/tty. False,
    // with why not, where there is none.
    virtual bool UseControllingTerminal(std::string& whyNot) {
        whyNot = "this system has no terminal of its own";
        return false;
    }
    // The signal that ends the program and came while an end task was set (SetEndTask), once;
    // 0 if none came. The key reader ends the program by it.
    virtual int TakeEndSignal() { return 0; }
    // While the graph is in the program's own window, a stop (Ctrl-Z, or a job in the background
    // that touches the terminal) is only noted, for TakeStop: the program takes the window away
    // first, which a signal handler may not do. A second stop before the first is taken stops
    // at once. Systems without job control have no stops.
    virtual void LeaveStops(bool left) { (void)left; }
    // The stop noted, once; 0 if none.
    virtual int TakeStop() { return 0; }
    // Puts the terminal back and stops the program as the signal would; returns after the
    // continue, the terminal taken again.
    virtual void Stop(int signal) { (void)signal; }
    // Runs a program found on the PATH with these arguments (argv[0] its name, nullptr at the
    // end), without a shell and with no input, for at most a second; true with its standard
    // output when it ended with 0. Systems without such programs say false.
    virtual bool RunCommand(const char* const argv[], std::string& output) {
        (void)argv;
        (void)output;
        return false;
    }
};

// The backend in use; the real terminal unless a test installed another one.
TerminalBackend& Terminal();
// Installs a backend (nullptr: back to the real terminal). What the run kept stays:
// ResetRunState (dialogue/run_state.h) forgets it.
void SetTerminalBackend(TerminalBackend* backend);

bool OutputIsTerminal();
bool InputIsTerminal();
// The terminal the program was started from in place of its standard streams
// (TerminalBackend::UseControllingTerminal), for asking it while the output goes elsewhere.
bool UseControllingTerminal(std::string& whyNot);
// Output is a terminal that understands escape sequences.
bool OutputUsesEscapes();
// Output uses escapes and may be given colours: NO_COLOR, set and not empty, asks for none.
bool OutputUsesColor();
// The terminal shows UTF-8.
bool LocaleIsUtf8();
const char* Environment(const char* name);

// Buffered output, written in one piece by FlushOutput.
void WriteOutput(std::string_view bytes);
void FlushOutput();
// Buffered output that puts no text on the normal screen's line, such as a probe: whether a line
// is left open there (which the way out ends) stays as it was.
void WriteControlOutput(std::string_view bytes);
// One line on the standard error stream, after the output written so far, made safe to show
// as help.txt is: the values it quotes come from outside.
void WriteErrorLine(std::string_view line);

// Raw mode without echo for the line editor and the key wait; off again by RestoreTerminal.
void EnterRawMode();
void LeaveRawMode();

// The graphics screen lives on the alternate screen with the cursor hidden.
void EnterAlternateScreen();
void LeaveAlternateScreen();

// Marks that an escape string (a picture), wrapped so for a multiplexer, is being written, so
// that an interrupt can close it; a stop that cuts it keeps the rest of it from being written.
void BeginEscapeString(Passthrough wrapping = Passthrough::None);
void EndEscapeString();

// What puts back what the program changed beyond the screen it draws on (a picture in the
// terminal outside a multiplexer, the multiplexer's focus reports), written on every way out
// before the alternate screen is left, and what takes it again after a stop. Empty: nothing.
void SetOutsideRestore(std::string_view restore, std::string_view resume);

// The text screen, which the program paints in colours of its own, drawn again in the terminal's
// colours: its text where it stood, as every way out writes it, the signal handlers too. Where it
// is too long to be kept for them, they erase its rows in the terminal's colours instead. Empty:
// the text screen is left as it is.
void SetTextScreenRestore(std::string_view redraw);

// Puts the terminal back as the program found it: ends an unfinished escape string, shows the
// cursor, leaves the alternate screen, draws the text screen again in the terminal's colours,
// resets colours, erases the text screen below the cursor, runs the end task and leaves raw
// mode; the same bytes as a signal that ends the program writes, but for the text screen,
// which a signal's restore erases instead. Safe to call twice.
void RestoreTerminal();

// A line for the standard error stream when the program ends, after the terminal is put back,
// where the shell keeps it in view: by its own way out, by Ctrl-C, a hang-up or a terminate, and
// where a library ends it with exit().
void SayAtTheEnd(std::string_view line);
// The same, said only where stillSo, asked at the end (after the terminal is put back, never from a
// signal handler), says it still holds. A line is kept once however often it is asked for.
void SayAtTheEndIf(std::string_view line, bool (*stillSo)());

// While the graph is in the program's own window the program takes the stops itself
// (TerminalBackend::LeaveStops); a stop noted meanwhile is carried out when they are no longer
// left to it.
void LeaveStopsToProgram(bool left);

// Restores the terminal, flushes, says the lines kept for the end and ends the program.
[[noreturn]] void EndProgram(int exitCode);

// Run once on the way out, after the screen is put back and before raw mode is left, so that
// what the terminal still sends is neither echoed nor left for the shell: the display probe
// takes in the replies it is owed there. nullptr: nothing to run. While a task is set, a signal
// that ends the program (Ctrl-C, a hang-up, a terminate) ends it through the key reader, which
// runs the task first; a second such signal ends it at once.
using EndTask = void (*)();
void SetEndTask(EndTask task);

// The exit codes when the output fails: nobody reads it any more (as a shell reports a program
// ended by SIGPIPE), or it cannot be written (a full disk, reported as the disk write error).
inline constexpr int outputClosedExitCode = 141;
inline constexpr int outputFailedExitCode = 101;

// Returns a hook that ends the program instead of exiting, for tests; nullptr restores exit.
using ExitHook = void (*)(int exitCode);
void SetExitHook(ExitHook hook);
