// The terminal state the program keeps: buffered output, raw mode, the alternate screen and the
// restore on every way out.
#include "platform/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/shown_text.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/signal_state.h"
#include "platform/terminal/system_terminal.h"
#include "platform/terminal/terminal_state.h"

// Gathers the program's output in a buffer, tracks which terminal modes are on, and keeps a
// second, ready-made copy of the restore that signal handlers can write. Bytes wait in
// state.outputBuffer until FlushOutput hands them to the backend, which Terminal() sets up on
// first use. A setter that changes what the restore depends on first changes the state, then
// rebuilds the handlers' bytes from it. The program's own way out is EndProgram, which goes
// through RestoreTerminal unless a write has already failed.
TerminalState terminalState;

// Kept ready for the signal handlers, which may not build them themselves.
char restoreBytes[restoreBytesCapacity];
volatile sig_atomic_t restoreLength = 0;
char restoreEndBytes[restoreBytesCapacity];
volatile sig_atomic_t restoreEndLength = 0;
char textScreenBytes[2][textScreenBytesCapacity];
volatile sig_atomic_t textScreenLength[2] = {0, 0};
volatile sig_atomic_t textScreenCurrent = 0;
char resumeBytes[resumeBytesCapacity];
volatile sig_atomic_t resumeLength = 0;
volatile sig_atomic_t lineOpen = 0;
volatile sig_atomic_t endLeftToProgram = 0;
volatile sig_atomic_t stringOpen = 0;
volatile sig_atomic_t stringCut = 0;
char endLineBytes[endLinesCapacity];
volatile sig_atomic_t endLinesLength = 0;
volatile sig_atomic_t endedByProgram = 0;

namespace {

// Null until the first Terminal() call, and again after SetTerminalBackend(nullptr).
TerminalBackend* backend = nullptr;
ExitHook exitHook = nullptr;

TerminalState& state = terminalState;

// The length is 0 while the bytes are copied and gets its new value last, so that a handler coming
// in between is told of nothing rather than of a mixture. Bytes beyond the capacity are dropped:
// of 300 bytes for a 256-byte array the first 256 are kept.
void Keep(const std::string& bytes, char* kept, size_t capacity, volatile sig_atomic_t& length) {
    length = 0;
    const size_t size = std::min(bytes.size(), capacity);
    std::memcpy(kept, bytes.data(), size);
    length = static_cast<sig_atomic_t>(size);
}

// Empty unless an escape string is open. The wrapping must be the one the string was begun with,
// since each multiplexer needs a different ending.
std::string Cancel() {
    return state.inEscapeString ? CancelWrappedString(state.stringWrapping) : std::string();
}

std::string Restore() {
    return RestoreSequence(Cancel(), state.outsideRestore, state.alternate, state.textScreenRedraw,
                           OutputUsesEscapes());
}

// The text screen for the handlers, in the half they are not told of until it is whole; its
// rows erased where it does not fit.
void PrepareTextScreenBytes() {
    // Flips between the two halves: with 0 current, 1 is written.
    const int next = 1 - textScreenCurrent;
    std::string bytes = state.textScreenRedraw;
    // A redraw over 32768 bytes is replaced whole, since Keep would cut it at the capacity,
    // perhaps inside an escape sequence.
    if (bytes.size() > textScreenBytesCapacity) bytes = std::string(resetColors) += eraseAbove;
    Keep(bytes, textScreenBytes[next], textScreenBytesCapacity, textScreenLength[next]);
    textScreenCurrent = next;
}

void PrepareRestoreBytes() {
    stringOpen = state.inEscapeString;
    // The text screen is left out here because WriteRestoreMadeInAdvance writes it from its own
    // array, between these bytes and the end bytes.
    Keep(RestoreSequence(Cancel(), state.outsideRestore, state.alternate, {}, false), restoreBytes,
         sizeof restoreBytes, restoreLength);
    Keep(RestoreSequence({}, {}, false, {}, OutputUsesEscapes()), restoreEndBytes,
         sizeof restoreEndBytes, restoreEndLength);
    Keep(ResumeSequence(state.outsideResume, state.alternate), resumeBytes, sizeof resumeBytes,
         resumeLength);
}

// Output that does not follow the text on the normal screen's line, such as the switches of
// screen and the restore.
void WriteControl(std::string_view bytes) {
    // After a failed write nothing more is gathered, as no flush would empty the buffer again.
    if (!state.outputBroken) state.outputBuffer.append(bytes);
}

// Lines for the standard error stream made safe to show, each apart: the ends of the lines are
// the program's own.
std::string ShowableLines(std::string_view lines) {
    std::string shown;
    // With <= an empty input and the empty rest after a final newline still get a pass, where
    // substr at the very end is valid. For "a\nb" the starts are 0 and 2, and 4 ends the loop.
    for (size_t start = 0; start <= lines.size();) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        shown += ShowableText(lines.substr(start, end - start), LocaleIsUtf8());
        if (end < lines.size()) shown += '\n';
        start = end + 1;
    }
    return shown;
}

void RunEndTask() {
    const EndTask task = state.endTask;
    if (task == nullptr) return;
    // Cleared before it runs, so that a task that itself reaches RestoreTerminal or EndProgram is
    // not run again.
    SetEndTask(nullptr);
    task();
}

}  // namespace

void TerminalBackend::WriteError(const char* data, size_t length) {
    std::fwrite(data, 1, length, stderr);
    std::fflush(stderr);
}

TerminalBackend& Terminal() {
    if (backend == nullptr) {
        InstallSignalHandlers();
        // Must be set before PrepareRestoreBytes, which asks OutputUsesEscapes and so comes back
        // into Terminal(); with a null backend that would recurse without end.
        backend = &SystemTerminal();
        // From the first use on, an interrupt resets the colours the text screen may have set.
        PrepareRestoreBytes();
    }
    return *backend;
}

void SetTerminalBackend(TerminalBackend* newBackend) {
    backend = newBackend;
}

bool OutputIsTerminal() {
    // A negative value means not asked yet; the answer is then kept as 0 or 1.
    if (state.outputIsTerminal < 0) state.outputIsTerminal = Terminal().OutputIsTerminal();
    return state.outputIsTerminal == 1;
}

bool InputIsTerminal() {
    if (state.inputIsTerminal < 0) state.inputIsTerminal = Terminal().InputIsTerminal();
    return state.inputIsTerminal == 1;
}

bool UseControllingTerminal(std::string& whyNot) {
    if (!Terminal().UseControllingTerminal(whyNot)) return false;
    // The kept answers were about the former streams, so both are asked anew.
    state.inputIsTerminal = -1;
    state.outputIsTerminal = -1;
    return true;
}

const char* Environment(const char* name) {
    return Terminal().Environment(name);
}

TerminalAbilities TerminalBackend::Abilities() {
    TerminalAbilities abilities;
    const char* term = Environment("TERM");
    abilities.escapes = term == nullptr || std::strcmp(term, "dumb") != 0;
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = Environment(name);
        if (value == nullptr || *value == '\0') continue;
        abilities.utf8 =
            std::strstr(value, "UTF-8") != nullptr || std::strstr(value, "utf8") != nullptr ||
            std::strstr(value, "utf-8") != nullptr || std::strstr(value, "UTF8") != nullptr;
        // The first variable that is set and not empty decides, even against UTF-8: LC_ALL=C with
        // LANG=en_US.UTF-8 gives false.
        break;
    }
    return abilities;
}

bool OutputUsesEscapes() {
    return OutputIsTerminal() && Terminal().Abilities().escapes;
}

bool OutputUsesColor() {
    if (!OutputUsesEscapes()) return false;
    const char* noColor = Environment("NO_COLOR");
    return noColor == nullptr || *noColor == '\0';
}

bool LocaleIsUtf8() {
    return Terminal().Abilities().utf8;
}

void WriteOutput(std::string_view bytes) {
    if (state.outputBroken) return;
    state.outputBuffer.append(bytes);
    // The graph's screen keeps the normal screen's cursor where it was.
    if (!state.alternate && !bytes.empty() && OutputIsTerminal()) lineOpen = bytes.back() != '\n';
    // From 65536 bytes on the buffer is written without waiting for the caller's flush.
    if (state.outputBuffer.size() >= 1 << 16) FlushOutput();
}

void WriteControlOutput(std::string_view bytes) {
    WriteControl(bytes);
}

void FlushOutput() {
    if (state.outputBuffer.empty() || state.outputBroken) return;
    std::string pending;
    // The buffer is emptied before the write, so anything added from here on starts a fresh one.
    pending.swap(state.outputBuffer);
    if (!Terminal().Write(pending.data(), pending.size())) {
        // End instead of computing pictures for no one.
        state.outputBroken = true;
        // With outputBroken already set, EndProgram takes its short branch and does not try to
        // write the restore.
        EndProgram(Terminal().OutputClosed() ? outputClosedExitCode : outputFailedExitCode);
    }
}

void WriteErrorLine(std::string_view line) {
    FlushOutput();
    std::string bytes = ShowableLines(line);
    bytes += '\n';
    Terminal().WriteError(bytes.data(), bytes.size());
}

void EnterRawMode() {
    if (state.raw || !InputIsTerminal()) return;
    Terminal().SetRawMode(true);
    state.raw = true;
}

void LeaveRawMode() {
    if (!state.raw) return;
    Terminal().SetRawMode(false);
    state.raw = false;
}

void EnterAlternateScreen() {
    if (state.alternate || !OutputUsesEscapes()) return;
    WriteControl(EnterAlternateScreenSequence());
    state.alternate = true;
    // Comes after the flag is set, because the restore is built from state.alternate.
    PrepareRestoreBytes();
}

void LeaveAlternateScreen() {
    if (!state.alternate) return;
    WriteControl(LeaveAlternateScreenSequence());
    state.alternate = false;
    PrepareRestoreBytes();
}

void BeginEscapeString(Passthrough wrapping) {
    state.inEscapeString = true;
    state.stringWrapping = wrapping;
    PrepareRestoreBytes();
}

void EndEscapeString() {
    state.inEscapeString = false;
    PrepareRestoreBytes();
}

void SetOutsideRestore(std::string_view restore, std::string_view resume) {
    state.outsideRestore = restore;
    state.outsideResume = resume;
    PrepareRestoreBytes();
}

void SetTextScreenRestore(std::string_view redraw) {
    state.textScreenRedraw = redraw;
    PrepareTextScreenBytes();
}

void RestoreTerminal() {
    // The same bytes as the signal handlers write.
    WriteControl(Restore());
    // Goes after the restore, so the line break lands on the normal screen, whose open line it
    // ends.
    if (lineOpen) WriteControl("\r\n");
    lineOpen = 0;
    state.inEscapeString = false;
    state.alternate = false;
    state.outsideRestore.clear();
    state.outsideResume.clear();
    state.textScreenRedraw.clear();
    // If this write fails, EndProgram is entered from here and runs the end task and leaves raw
    // mode itself.
    FlushOutput();
    RunEndTask();
    LeaveRawMode();
    // The handlers' bytes are renewed only now, so a signal during the flush above still finds the
    // full restore.
    PrepareRestoreBytes();
    PrepareTextScreenBytes();
}

void SetExitHook(ExitHook hook) {
    exitHook = hook;
}

void SetEndTask(EndTask task) {
    state.endTask = task;
    // Tells the handlers, which read only this flag, whether a task is waiting.
    endLeftToProgram = task != nullptr;
}

void SayAtTheEnd(std::string_view line) {
    SayAtTheEndIf(line, nullptr);
}

void SayAtTheEndIf(std::string_view line, bool (*stillSo)()) {
    for (const EndLine& kept : state.endLines) {
        // Only the text is compared: the first call's stillSo stays, whatever a later call brings.
        if (kept.line == line) return;
    }
    state.endLines.push_back({std::string(line), stillSo});
    // The lines that hold whatever happens, for the signal handlers, whole lines only.
    std::string all;
    for (const EndLine& kept : state.endLines) {
        // A line with a condition is left out, since a handler may not call stillSo.
        if (kept.stillSo != nullptr) continue;
        const std::string shown = ShowableLines(kept.line) + "\n";
        // A line that does not fit is passed over, but a shorter one after it may still go in:
        // with 1000 bytes taken, 30 more are refused and 20 are accepted.
        if (all.size() + shown.size() <= endLinesCapacity) all += shown;
    }
    Keep(all, endLineBytes, sizeof endLineBytes, endLinesLength);
}

void LeaveStopsToProgram(bool left) {
    TerminalBackend& terminal = Terminal();
    terminal.LeaveStops(left);
    if (left) return;
    // The stops are handed back first, then one noted meanwhile is carried out; Stop returns once
    // the program is continued.
    if (const int signal = terminal.TakeStop()) terminal.Stop(signal);
}

void EndProgram(int exitCode) {
    endedByProgram = 1;
    if (!state.outputBroken) {
        RestoreTerminal();
        std::vector<EndLine> lines;
        // Taken out of the state first, so that a stillSo that adds a line does not change the
        // list being walked.
        lines.swap(state.endLines);
        for (const EndLine& line : lines) {
            if (line.stillSo == nullptr || line.stillSo()) WriteErrorLine(line.line);
        }
    } else {
        // The output is gone, but the task and the input mode do not depend on it and are still
        // seen to.
        RunEndTask();
        LeaveRawMode();
    }
    if (exitHook != nullptr) exitHook(exitCode);
    // Reached also when a hook returns, which keeps the promise never to return to the caller.
    std::exit(exitCode);
}
