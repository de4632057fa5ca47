// The key reader: terminal bytes through the input decoder, with its waits.
#include "platform/input/keyboard.h"

#include <algorithm>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/terminal/terminal.h"

KeyboardState keyboardState;

namespace {

// How long a lone Escape, or a sequence begun, waits for its rest.
constexpr int escapeWaitMs = 100;
constexpr int escapeWaitWithRepliesMs = 1000;
// As much as a terminal passes in one read: a paste is taken in few reads.
constexpr int readBytes = 4096;

KeyboardState& keyboard = keyboardState;

void Decode(const char* bytes, int length) {
    std::vector<Key> keys;
    DecodeBytes(keyboard.decoder, std::string_view(bytes, static_cast<size_t>(length)), keys);
    keyboard.keys.append(keys);
}

}  // namespace

bool ReadEvent(Key& key, int timeoutMs) {
    TerminalBackend& terminal = Terminal();
    const long long start = terminal.NowMs();
    for (;;) {
        if (const int signal = terminal.TakeEndSignal()) EndProgram(128 + signal);
        if (terminal.TakeContinued()) {
            key = Key{};
            key.kind = KeyKind::Continued;
            return true;
        }
        if (terminal.TakeResize()) {
            key = Key{};
            key.kind = KeyKind::Resized;
            return true;
        }
        if (!keyboard.keys.empty()) {
            key = keyboard.keys.front();
            keyboard.keys.pop_front();
            if (key.kind == KeyKind::Reply && keyboard.replyListener != nullptr)
                keyboard.replyListener(key);
            return true;
        }
        if (keyboard.ended) {
            key = Key{};
            key.kind = KeyKind::EndOfInput;
            return true;
        }
        if (keyboard.source != nullptr && keyboard.source->take(key)) return true;
        long long now = terminal.NowMs();
        int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max(0LL, start + timeoutMs - now));
        if (keyboard.source != nullptr)
            wait = wait < 0 ? keyboard.source->pollMs : std::min(wait, keyboard.source->pollMs);
        int escapeWait = keyboard.lateReplies ? escapeWaitWithRepliesMs : escapeWaitMs;
        bool holding = AwaitsRest(keyboard.decoder);
        if (holding) {
            int left = static_cast<int>(std::max(0LL, keyboard.lastByteAt + escapeWait - now));
            wait = wait < 0 ? left : std::min(wait, left);
        }
        char buffer[readBytes];
        int n = terminal.Read(buffer, keyboard.byteWise ? 1 : sizeof buffer, wait);
        now = terminal.NowMs();
        if (n > 0) {
            keyboard.lastByteAt = now;
            Decode(buffer, n);
            continue;
        }
        if (n < 0) {
            Key last;
            if (EndUnfinished(keyboard.decoder, last)) keyboard.keys.push_back(last);
            ResetDecoder(keyboard.decoder);
            keyboard.ended = true;
            continue;
        }
        if (holding && now - keyboard.lastByteAt >= escapeWait) {
            // Whatever was begun ends here, so that the next key is read as a key.
            Key last;
            if (EndUnfinished(keyboard.decoder, last)) keyboard.keys.push_back(last);
            continue;
        }
        if (timeoutMs >= 0 && now - start >= timeoutMs) return false;
    }
}

void ListenToReplies(ReplyListener listener) {
    keyboard.replyListener = listener;
}

void SetEventSource(const EventSource* source) {
    keyboard.source = source;
}

bool EventWaiting() {
    return !keyboard.keys.empty();
}

void UnreadEvent(const Key& key) {
    keyboard.keys.push_front(key);
}

void ExpectLateReplies(bool expected) {
    keyboard.lateReplies = expected;
}

void ReadByteWise(bool byteWise) {
    keyboard.byteWise = byteWise;
}

namespace {

// A line of input that is not a terminal keeps this much of its start; the rest, up to its end,
// is dropped as it is read, so that a file of one endless line costs no memory. No line the
// program takes in is anywhere near as long.
constexpr size_t keptLineBytes = 4096;

void KeepInputBytes(const char* bytes, size_t count) {
    std::string_view chunk(bytes, count);
    if (keyboard.skippingLine) {
        const size_t end = chunk.find('\n');
        if (end == std::string_view::npos) return;
        keyboard.skippingLine = false;
        chunk.remove_prefix(end);  // the line end stays: it ends the kept start
    }
    keyboard.lineBytes.append(chunk);
    const size_t lastEnd = keyboard.lineBytes.rfind('\n');
    const size_t lineStart = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    if (keyboard.lineBytes.size() - lineStart > keptLineBytes) {
        keyboard.lineBytes.resize(lineStart + keptLineBytes);
        keyboard.skippingLine = true;
    }
}

}  // namespace

bool ReadInputLine(std::string& line) {
    line.clear();
    for (;;) {
        size_t end = keyboard.lineBytes.find('\n');
        if (end != std::string::npos) {
            line.assign(keyboard.lineBytes, 0, end);
            keyboard.lineBytes.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (keyboard.ended) {
            // A last line without its end still counts.
            if (keyboard.lineBytes.empty()) return false;
            line.swap(keyboard.lineBytes);
            keyboard.lineBytes.clear();
            return true;
        }
        // A signal the handler left to the program ends it here as in ReadEvent.
        if (const int signal = Terminal().TakeEndSignal()) EndProgram(128 + signal);
        char buffer[4096];
        int n = Terminal().Read(buffer, sizeof buffer, -1);
        if (n < 0) keyboard.ended = true;
        if (n > 0) KeepInputBytes(buffer, static_cast<size_t>(n));
    }
}
