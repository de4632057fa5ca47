// The signal keys of a console without signals.
#include "platform/signal_keys.h"

#include <csignal>

namespace {

// In raw bytes a control key is its letter's code with only the low five bits kept: C, 0x43,
// becomes 0x03.
constexpr char interruptKey = 0x03;  // Ctrl-C
constexpr char quitKey = 0x1c;       // Ctrl-backslash
constexpr char suspendKey = 0x1a;    // Ctrl-Z

}  // namespace

int TakeSignalKeys(std::string& bytes) {
    size_t kept = 0;
    int signal = 0;
    for (size_t i = 0; i < bytes.size() && signal == 0; ++i) {
        const char byte = bytes[i];
        if (byte == interruptKey) {
            signal = SIGINT;
        } else if (byte == quitKey) {
            signal = SIGQUIT;
        } else if (byte != suspendKey) {
            // Compacts in place; kept never passes i, so no unread byte is overwritten: "ab",
            // Ctrl-Z, "c", Ctrl-C, "d" leaves "abc".
            bytes[kept++] = byte;
        }
    }
    bytes.resize(kept);
    return signal;
}
