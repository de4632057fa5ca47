// No terminal on either side, for the engine's tests and fuzzer: nothing to read, no escapes,
// no size; what the program writes is kept in written.
#pragma once

#include <cstddef>
#include <string>

#include "platform/terminal/terminal.h"

class NullTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return false; }
    bool OutputIsTerminal() override { return false; }
    const char* Environment(const char*) override { return nullptr; }
    bool Write(const char* data, size_t length) override {
        written.append(data, length);
        return true;
    }
    int Read(char*, int, int) override { return -1; }
    bool GetTerminalSize(TerminalSize&) override { return false; }
    void SetRawMode(bool) override {}
    bool TakeResize() override { return false; }
    long long NowMs() override { return 0; }

    std::string written;
};
