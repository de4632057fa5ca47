// Everything the platform layer keeps during a run, in one record with one reset. A module
// keeps its state here rather than in a global of its own, so that a test which starts the
// program afresh cannot miss it. Not in it: the terminal backend and the exit hook, which a test
// installs, and the pixels of the last graphics screen, which every InitGraph blanks and tests
// read after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input_decoder.h"

// What the restore has to undo, and what was asked of the terminal once.
struct TerminalState {
    bool raw = false;
    bool alternate = false;
    bool inEscapeString = false;
    bool outputBroken = false;
    int outputIsTerminal = -1;  // -1 not yet asked
    int inputIsTerminal = -1;
    std::string outputBuffer;
};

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
    std::string lineBytes;  // input that is not a terminal, not yet cut into lines
    bool ended = false;
    bool lateReplies = false;
    long long lastByteAt = 0;
    // Sees every terminal reply as it is read (ListenToReplies).
    void (*replyListener)(const Key& reply) = nullptr;
};

struct ConsoleState {
    // The column the next character lands in, from 0: the line editor starts drawing there.
    int cursorColumn = 0;
    // What was written on the cursor's line before it (the prompt), and in which colour, for
    // showing the line again after the program was stopped and continued.
    std::string lineSoFar;
    int textColor = -1;
    // Formulas typed in this run, for Up and Down; never written anywhere.
    std::vector<std::string> history;
};

// What the terminal said of the pixel displays.
struct ProbeAnswers {
    bool kitty = false;
    bool sixel = false;
    bool attributesSeen = false;
};

struct DisplayChoice {
    bool chosen = false;
    DisplayKind kind = DisplayKind::Plain;
    int replyCellWidth = 0;  // from the terminal's cell size report, 0 if none
    int replyCellHeight = 0;
    int sixelLimit = 0;  // the smaller side of the largest Sixel picture allowed, 0 if not told
    // The queries went out at askedAt and the choice is not made yet: replies are taken in as
    // they are read, while the user types.
    bool asking = false;
    long long askedAt = 0;
    ProbeAnswers answers;
};

// The display of the graphics screen now open.
struct DisplayState {
    bool interactive = false;  // a terminal that takes escape sequences
    DisplayKind kind = DisplayKind::Plain;
    bool presented = false;
    bool kittyShown = false;
};

struct GraphicsState {
    bool open = false;
    int16_t result = 0;
    int memoryWidth = 0;
    int memoryHeight = 0;
    bool onMemory = false;
    uint8_t color = 15;
};

struct RunState {
    TerminalState terminal;
    KeyboardState keyboard;
    ConsoleState console;
    DisplayChoice choice;
    DisplayState display;
    GraphicsState graphics;
};

extern RunState runState;

// Back to a fresh start: nothing buffered, typed or chosen, no screen open, no history; the
// signal handlers have nothing to restore. The terminal backend and the exit hook stay.
void ResetRunState();
