// The signal keys of a console without signals.
#include "platform/terminal/signal_keys.h"

namespace {

constexpr char interruptKey = 0x03;  // Ctrl-C
constexpr char quitKey = 0x1c;       // Ctrl-backslash
constexpr char suspendKey = 0x1a;    // Ctrl-Z

}  // namespace

// The string is compacted in place: kept never passes i, so no byte still to be read is
// overwritten. For a, Ctrl-Z, b, Ctrl-C, c the string ends as ab and Interrupt is returned, with c
// never looked at.
SignalKey TakeSignalKeys(std::string& bytes) {
    size_t kept = 0;
    SignalKey key = SignalKey::None;
    for (size_t i = 0; i < bytes.size() && key == SignalKey::None; ++i) {
        const char byte = bytes[i];
        if (byte == interruptKey) {
            key = SignalKey::Interrupt;
        } else if (byte == quitKey) {
            key = SignalKey::Quit;
        } else if (byte != suspendKey) {
            bytes[kept++] = byte;
        }
    }
    bytes.resize(kept);
    return key;
}
