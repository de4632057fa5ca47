// The terminal in a browser page: xterm.js, reached through the console object the page hands
// the program (Module.krivkaConsole, see web/krivka-page.js). Reads wait for keys through
// Asyncify, so the page runs while the program waits. xterm.js replies to the display's probes
// itself, as a terminal does; the page has no signals, so the keys that mean them on a terminal
// are taken here and handed to the key reader as the signals they stand for.
#include <emscripten.h>

#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/terminal/signal_keys.h"
#include "platform/terminal/system_terminal.h"

namespace {

// clang-format off
EM_JS(void, ConsoleWrite, (const char* data, int length), {
    Module.krivkaConsole.write(HEAPU8.slice(data, data + length));
});

// The bytes typed (or replied by xterm.js) so far, at most capacity of them, waiting at most
// timeoutMs (negative: without limit) for the first; -1 when the page ended the input.
EM_ASYNC_JS(int, ConsoleRead, (char* buffer, int capacity, int timeoutMs), {
    const bytes = await Module.krivkaConsole.read(capacity, timeoutMs);
    if (bytes === null) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

// Columns, rows and the pixels they take, in size[0..3].
EM_JS(void, ConsoleSize, (int* size), {
    HEAP32.set(Module.krivkaConsole.size(), size >> 2);
});

EM_JS(int, ConsoleTakeResize, (), {
    return Module.krivkaConsole.takeResize() ? 1 : 0;
});

// The page's setting of that name (KRIVKA_DISPLAY), at most capacity - 1 bytes and a NUL in
// buffer; its length, or -1 where the page has none.
EM_JS(int, ConsoleSetting, (const char* name, char* buffer, int capacity), {
    let key = String();
    for (let at = name; HEAPU8[at] !== 0; ++at) key += String.fromCharCode(HEAPU8[at]);
    const value = Module.krivkaConsole.setting ? Module.krivkaConsole.setting(key) : null;
    if (value === null || value === undefined) return -1;
    const bytes = new TextEncoder().encode(String(value));
    const length = Math.min(bytes.length, capacity - 1);
    HEAPU8.set(bytes.subarray(0, length), buffer);
    HEAPU8[buffer + length] = 0;
    return length;
});
// clang-format on

class BrowserTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return true; }
    bool OutputIsTerminal() override { return true; }
    // The page's settings stand for the environment; each is asked once, and its text stays.
    const char* Environment(const char* name) override {
        auto known = settings.find(name);
        if (known == settings.end()) {
            char value[256];
            const int length = ConsoleSetting(name, value, sizeof value);
            known = settings
                        .emplace(name, length < 0 ? std::optional<std::string>{}
                                                  : std::optional<std::string>{value})
                        .first;
        }
        return known->second ? known->second->c_str() : nullptr;
    }

    // xterm.js is an xterm that takes UTF-8 and replies while the user types; the page has no
    // job control.
    TerminalAbilities Abilities() override {
        TerminalAbilities abilities;
        abilities.escapes = true;
        abilities.utf8 = true;
        abilities.repliesWhileTyping = true;
        abilities.jobControl = false;
        return abilities;
    }

    bool Write(const char* data, size_t length) override {
        ConsoleWrite(data, static_cast<int>(length));
        return true;
    }

    // What a terminal shows of the standard error stream: on the screen, among the output.
    void WriteError(const char* data, size_t length) override { Write(data, length); }

    int Read(char* buffer, int capacity, int timeoutMs) override {
        const int n = ConsoleRead(buffer, capacity, timeoutMs);
        if (n <= 0) return n;
        std::string typed(buffer, static_cast<size_t>(n));
        // As a terminal sends the program its signal: the key reader ends the program by it
        // before it acts on anything typed.
        switch (TakeSignalKeys(typed)) {
            case SignalKey::Interrupt:
                if (endSignal == 0) endSignal = SIGINT;
                break;
            case SignalKey::Quit:
                if (endSignal == 0) endSignal = SIGQUIT;
                break;
            case SignalKey::None:
                break;
        }
        std::memcpy(buffer, typed.data(), typed.size());
        return static_cast<int>(typed.size());
    }

    int TakeEndSignal() override {
        const int signal = endSignal;
        endSignal = 0;
        return signal;
    }

    bool GetTerminalSize(TerminalSize& size) override {
        int values[4] = {};
        ConsoleSize(values);
        if (values[0] <= 0 || values[1] <= 0) return false;
        size.columns = values[0];
        size.rows = values[1];
        size.xPixels = values[2];
        size.yPixels = values[3];
        return true;
    }

    // The page's terminal delivers every key as it is typed, echoing nothing.
    void SetRawMode(bool) override {}

    bool TakeResize() override { return ConsoleTakeResize() != 0; }

    long long NowMs() override { return static_cast<long long>(emscripten_get_now()); }
    long long NowUs() override { return static_cast<long long>(emscripten_get_now() * 1000); }

    // The page's terminal is the program's only one, whatever takes its standard output.
    bool UseControllingTerminal(std::string&) override { return true; }

  private:
    int endSignal = 0;
    std::map<std::string, std::optional<std::string>> settings;
};

BrowserTerminal browserTerminal;

}  // namespace

// The page has no signals; Ctrl-C and Ctrl-\ are taken by Read and end the program through the
// key reader.
void InstallSignalHandlers() {}

TerminalBackend& SystemTerminal() {
    return browserTerminal;
}
