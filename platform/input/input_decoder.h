// Turns the bytes that come from the terminal into whole keys and whole terminal replies.
// Every escape sequence is consumed in one piece, so no part of it can reach a prompt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class KeyKind {
    Text,  // one printable character, UTF-8 encoded in text
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Control,    // Ctrl and a letter, in control ('A'..'Z')
    Escape,     // a lone Escape
    OtherKey,   // function keys, Alt combinations and whatever else a user can press
    Reply,      // something the terminal sent on its own: never a key press
    Continued,  // the program was stopped and continued: what it shows must be shown again
    Resized,    // the terminal's window changed its size: what it shows is to be drawn anew
    EndOfInput,
};

struct Key {
    KeyKind kind = KeyKind::OtherKey;
    char text[5] = {};
    char control = 0;
    // For replies: the introducer after ESC and the body, e.g. "[?62;4c" or "_Gi=31;OK".
    std::string sequence;
};

enum class DecoderState { Ground, Escape, Csi, Ss3, String, StringEscape, Utf8 };

struct InputDecoder {
    DecoderState state = DecoderState::Ground;
    std::string pending;
    int utf8Missing = 0;        // continuation bytes still due, in a character or in a string
    bool altCharacter = false;  // the character being read followed an Escape
    int parameterDigits = 0;    // digits of the current parameter kept; -1 while one is dropped
    int replay = -1;            // a byte that ended a sequence and must be read again
};

// Feeds one byte; true when it completed a key, which is then in key. A byte left in replay
// must be fed again; DecodeBytes does that.
bool FeedByte(InputDecoder& decoder, unsigned char byte, Key& key);

// Feeds bytes and appends every key they complete.
void DecodeBytes(InputDecoder& decoder, std::string_view bytes, std::vector<Key>& keys);

// True while the decoder holds the start of something: an Escape that may still start a
// sequence, an unfinished sequence or an unfinished character.
bool AwaitsRest(const InputDecoder& decoder);

// The input went quiet: what is held ends there, so that the next byte starts afresh. A lone
// Escape becomes the Escape key, and an introducer with nothing after it (Alt and "[") another
// key (true); an unfinished sequence or character is dropped.
bool EndUnfinished(InputDecoder& decoder, Key& key);

// The input ended: whatever is unfinished is dropped.
void ResetDecoder(InputDecoder& decoder);
