// The key reader: terminal bytes through the one input decoder, with the waits it needs.
#pragma once

#include <string>

#include "platform/input/input_decoder.h"

// Waits at most timeoutMs (negative: without limit) for the next key or reply; false when the
// time ran out. A continue after a stop and a change of the terminal's size come as keys of their
// own (Continued, Resized). After the end of input every call gives EndOfInput.
bool ReadEvent(Key& key, int timeoutMs);

// Called with every terminal reply as it is read, whoever reads it (nullptr: nobody), so that
// replies to the program's probes are taken in while the user types.
using ReplyListener = void (*)(const Key& reply);
void ListenToReplies(ReplyListener listener);

// A second source of events beside the terminal, such as a window's own keys: ReadEvent gives
// its events as it gives the terminal's, looking at it before every wait and, while it waits on
// the terminal, at least every pollMs.
struct EventSource {
    bool (*take)(Key& key);  // the next event if one is there, without waiting
    int pollMs;
};
// nullptr: the terminal alone.
void SetEventSource(const EventSource* source);

// True when the last read of input still holds keys or replies: ReadEvent gives them at once.
bool EventWaiting();

// Puts a key back, to be read again before anything else.
void UnreadEvent(const Key& key);

// While the terminal still owes replies, an Escape waits longer for what may follow it, so the
// start of a late reply is not taken for the Escape key. Whoever probed says when nothing more
// is owed.
void ExpectLateReplies(bool expected);

// Reads one byte at a time, so that nothing past the end of the key or reply ReadEvent gives is
// taken from the terminal: what follows stays for whoever reads it next (the shell, on the way
// out).
void ReadByteWise(bool byteWise);

// Input that is not a terminal comes in lines: the next line without its end. False at the end
// of input.
bool ReadInputLine(std::string& line);
