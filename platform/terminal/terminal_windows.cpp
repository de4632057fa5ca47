// The real terminal on Windows: the console's modes and code pages, its input events, and the
// control handler for Ctrl-C, Ctrl-Break and closing the window.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/console_keys_windows.h"
#include "platform/terminal/system_terminal.h"

namespace {

// What the program changed on the console, to be put back on every way out. The control handler
// reads it from a thread of its own, so it is filled in before the handler can run.
struct WindowsConsole {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool inputIsConsole = false;
    bool outputIsConsole = false;
    bool escapesOn = false;  // the console interprets escape sequences
    DWORD outputMode = 0;
    UINT outputCodePage = 0;
    UINT inputCodePage = 0;
    volatile bool outputChanged = false;
    DWORD inputMode = 0;
    volatile bool inputChanged = false;
};

WindowsConsole console;

// The standard streams in binary mode from the start, as on POSIX systems: what the program writes
// through the C library (--help, --version, messages on standard error) ends its lines in "\n"
// alone, and the same bytes reach a pipe or a file as on Linux.
const bool binaryStreams = [] {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    return true;
}();

void RestoreConsole() {
    if (console.inputChanged) SetConsoleMode(console.input, console.inputMode);
    if (console.outputChanged) {
        SetConsoleMode(console.output, console.outputMode);
        SetConsoleOutputCP(console.outputCodePage);
        SetConsoleCP(console.inputCodePage);
    }
}

// Escape sequences and UTF-8 on a console output, kept from the first use until the end.
void PrepareConsole(HANDLE input, HANDLE output) {
    console.input = input;
    console.output = output;
    DWORD mode = 0;
    console.inputIsConsole = GetConsoleMode(console.input, &mode) != 0;
    console.outputIsConsole = GetConsoleMode(console.output, &mode) != 0;
    if (!console.outputIsConsole) return;
    console.outputMode = mode;
    console.outputCodePage = GetConsoleOutputCP();
    console.inputCodePage = GetConsoleCP();
    console.outputChanged = true;
    static const bool restoredAtExit = std::atexit(RestoreConsole) == 0;
    (void)restoredAtExit;
    // Without DISABLE_NEWLINE_AUTO_RETURN a line feed also returns the carriage, as a POSIX
    // terminal's output processing does.
    console.escapesOn = SetConsoleMode(console.output, mode | ENABLE_PROCESSED_OUTPUT |
                                                           ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

volatile LONG resized = 0;

class WindowsTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return console.inputIsConsole; }
    bool OutputIsTerminal() override { return console.outputIsConsole; }

    const char* Environment(const char* name) override { return std::getenv(name); }

    // TERM and the locale's variables where they are set, as on POSIX systems (wine passes on
    // those of the terminal it runs in); where not, a console says it by its modes and its
    // code page. The replies to probes that came while the intro was shown reached the prompt
    // as text in wine's console: it is probed at the first graph. A console has no job control.
    TerminalAbilities Abilities() override {
        TerminalAbilities abilities = TerminalBackend::Abilities();
        if (console.outputIsConsole) {
            if (std::getenv("TERM") == nullptr) abilities.escapes = console.escapesOn;
            if (std::getenv("LC_ALL") == nullptr && std::getenv("LC_CTYPE") == nullptr &&
                std::getenv("LANG") == nullptr)
                abilities.utf8 = GetConsoleOutputCP() == CP_UTF8;
        }
        abilities.repliesWhileTyping = false;
        abilities.jobControl = false;
        return abilities;
    }

    bool Write(const char* data, size_t length) override {
        while (length > 0) {
            DWORD chunk = length > (1u << 20) ? (1u << 20) : static_cast<DWORD>(length);
            DWORD written = 0;
            if (!WriteFile(console.output, data, chunk, &written, nullptr) || written == 0)
                return false;
            data += written;
            length -= written;
        }
        return true;
    }

    int Read(char* buffer, int capacity, int timeoutMs) override {
        if (!console.inputIsConsole) return ReadStream(buffer, capacity, timeoutMs);
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
        for (;;) {
            if (!pending.empty()) return TakePending(buffer, capacity);
            DWORD wait = INFINITE;
            if (timeoutMs >= 0) {
                ULONGLONG now = GetTickCount64();
                wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
            }
            DWORD ready = WaitForSingleObject(console.input, wait);
            if (ready == WAIT_TIMEOUT) return 0;
            if (ready != WAIT_OBJECT_0) return -1;
            INPUT_RECORD records[64];
            DWORD count = 0;
            if (!ReadConsoleInputW(console.input, records, 64, &count)) return -1;
            bool sizeChanged = false;
            for (DWORD i = 0; i < count; ++i) {
                const INPUT_RECORD& record = records[i];
                if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                    sizeChanged = true;
                } else if (record.EventType == KEY_EVENT) {
                    AppendConsoleKey(record.Event.KeyEvent, keyState, pending);
                }
            }
            if (sizeChanged) InterlockedExchange(&resized, 1);
            if (!pending.empty()) return TakePending(buffer, capacity);
            // A resize is looked at before waiting on.
            if (sizeChanged) return 0;
        }
    }

    bool GetTerminalSize(TerminalSize& size) override {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(console.output, &info)) return false;
        int columns = info.srWindow.Right - info.srWindow.Left + 1;
        int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
        if (columns <= 0 || rows <= 0) return false;
        size = TerminalSize{};
        size.columns = columns;
        size.rows = rows;
        lastColumns = columns;
        lastRows = rows;
        return true;
    }

    void SetRawMode(bool raw) override {
        if (!console.inputIsConsole) return;
        if (raw) {
            if (!console.inputChanged) {
                if (!GetConsoleMode(console.input, &console.inputMode)) return;
                console.inputChanged = true;
            }
            // Processed input stays on: Ctrl-C ends the program through its handler in every
            // state. The console turns keys into the same bytes a POSIX terminal sends.
            DWORD mode = console.inputMode;
            mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT);
            mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
            if (!SetConsoleMode(console.input, mode))
                SetConsoleMode(console.input,
                               mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT));
        } else if (console.inputChanged) {
            SetConsoleMode(console.input, console.inputMode);
        }
    }

    // The console reports a change of its buffer; a window made shorter or taller over a
    // buffer with scroll-back changes only the window, which is seen by comparing sizes.
    bool TakeResize() override {
        bool changed = InterlockedExchange(&resized, 0) != 0;
        int columns = lastColumns;
        int rows = lastRows;
        TerminalSize size;
        if (columns > 0 && GetTerminalSize(size) && (size.columns != columns || size.rows != rows))
            changed = true;
        return changed;
    }

    long long NowMs() override { return static_cast<long long>(GetTickCount64()); }

    long long NowUs() override {
        LARGE_INTEGER count, frequency;
        QueryPerformanceCounter(&count);
        QueryPerformanceFrequency(&frequency);
        const long long perSecond = frequency.QuadPart;
        return count.QuadPart / perSecond * 1000000 +
               count.QuadPart % perSecond * 1000000 / perSecond;
    }

    // The console the program runs in, CONIN$ and CONOUT$, whatever the standard handles are.
    bool UseControllingTerminal(std::string& whyNot) override {
        const DWORD access = GENERIC_READ | GENERIC_WRITE;
        const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
        const HANDLE input =
            CreateFileW(L"CONIN$", access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        const HANDLE output =
            CreateFileW(L"CONOUT$", access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) {
            if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
            if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
            whyNot = "the program has no console";
            return false;
        }
        RestoreConsole();
        console.inputChanged = false;
        console.outputChanged = false;
        PrepareConsole(input, output);
        return true;
    }

  private:
    int TakePending(char* buffer, int capacity) {
        size_t n = pending.size() < static_cast<size_t>(capacity) ? pending.size()
                                                                  : static_cast<size_t>(capacity);
        std::memcpy(buffer, pending.data(), n);
        pending.erase(0, n);
        return static_cast<int>(n);
    }

    // A pipe, a file or NUL: a pipe is watched for data until the time runs out, the others
    // are always ready.
    int ReadStream(char* buffer, int capacity, int timeoutMs) {
        if (timeoutMs >= 0 && GetFileType(console.input) == FILE_TYPE_PIPE) {
            const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
            for (;;) {
                DWORD available = 0;
                if (!PeekNamedPipe(console.input, nullptr, 0, nullptr, &available, nullptr))
                    return -1;
                if (available > 0) break;
                if (GetTickCount64() >= deadline) return 0;
                Sleep(5);
            }
        }
        DWORD got = 0;
        if (!ReadFile(console.input, buffer, static_cast<DWORD>(capacity), &got, nullptr))
            return -1;
        return got == 0 ? -1 : static_cast<int>(got);
    }

    std::string pending;  // characters read from the console and not yet handed out
    ConsoleKeyState keyState;
    int lastColumns = 0;
    int lastRows = 0;
};

WindowsTerminal windowsTerminal;

// Linux's exit codes for the same events: an interrupt, a hang-up, a terminate.
BOOL WINAPI OnControl(DWORD event) {
    UINT exitCode = 128 + SIGTERM;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) exitCode = 128 + SIGINT;
    if (event == CTRL_CLOSE_EVENT) exitCode = 129;
    WriteRestoreMadeInAdvance([](const char* bytes, size_t length) {
        DWORD written = 0;
        if (length > 0)
            WriteFile(console.output, bytes, static_cast<DWORD>(length), &written, nullptr);
    });
    RestoreConsole();
    // At once, as _exit ends a POSIX program: the handler runs on a thread of its own while the
    // program's thread may be anywhere.
    TerminateProcess(GetCurrentProcess(), exitCode);
    return TRUE;
}

}  // namespace

void InstallSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

TerminalBackend& SystemTerminal() {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        PrepareConsole(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
    }
    return windowsTerminal;
}
