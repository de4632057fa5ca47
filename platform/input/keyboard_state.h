// The key reader's state: the decoder between reads and the keys decoded and not yet read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input/input_decoder.h"
#include "platform/input/keyboard.h"

// Keys decoded and not yet read, oldest first. Not a deque, whose constructor runs code: gcc
// builds this record at compile time, so a benchmark may draw its picture while globals are made.
struct KeyQueue {
    std::vector<Key> keys;
    size_t next = 0;  // keys before it are read

    bool empty() const { return next == keys.size(); }
    const Key& front() const { return keys[next]; }
    void pop_front() {
        if (++next == keys.size()) {
            keys.clear();
            next = 0;
        }
    }
    void push_front(const Key& key) {
        if (next > 0)
            keys[--next] = key;
        else
            keys.insert(keys.begin(), key);
    }
    void push_back(const Key& key) { keys.push_back(key); }
    void append(const std::vector<Key>& more) { keys.insert(keys.end(), more.begin(), more.end()); }
};

struct KeyboardState {
    InputDecoder decoder;
    KeyQueue keys;
    std::string lineBytes;      // input that is not a terminal, not yet cut into lines
    bool skippingLine = false;  // the line being read is full: its bytes are dropped to its end
    bool ended = false;
    bool lateReplies = false;
    bool byteWise = false;  // nothing is read past the byte that ends a key or a reply
    long long lastByteAt = 0;
    // Sees every terminal reply as it is read (ListenToReplies).
    void (*replyListener)(const Key& reply) = nullptr;
    // Events from beside the terminal (SetEventSource).
    const EventSource* source = nullptr;
};

extern KeyboardState keyboardState;
