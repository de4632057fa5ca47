// The input decoder: terminal bytes into keys and replies, one byte at a time.
#include "platform/input_decoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Longer sequences are still consumed whole; only their stored text is cut.
constexpr size_t sequenceCap = 512;

constexpr unsigned char ESC = 0x1b;

// Bytes past the cap are dropped without a sign to the caller, and the state machine goes on as
// before, so a long string still ends at its terminator.
void Append(InputDecoder& decoder, unsigned char byte) {
    if (decoder.pending.size() < sequenceCap) decoder.pending.push_back(static_cast<char>(byte));
}

// Wipes the key and returns to Ground, so callers fill in text, control or sequence, or choose
// another state, only afterwards. The pending bytes are left alone; callers that hold some clear
// them. The result is true so that callers can return it directly as "a key is complete".
bool Emit(InputDecoder& decoder, Key& key, KeyKind kind) {
    key = Key{};
    key.kind = kind;
    decoder.state = DecoderState::Ground;
    return true;
}

bool EmitReply(InputDecoder& decoder, Key& key) {
    std::string sequence;
    // The swap empties pending for the next sequence and hands over its bytes without a copy.
    sequence.swap(decoder.pending);
    Emit(decoder, key, KeyKind::Reply);
    key.sequence = std::move(sequence);
    return true;
}

// Reading stops at the first byte that is not a digit: "[3~" and "[3;5~" both give 3. With no
// number, as in "[~", the result is 0, which matches no key.
int FirstParameter(const std::string& body) {
    // body starts with '[', parameters follow
    return std::atoi(body.c_str() + 1);
}

// The cursor keys, which end both CSI and SS3 sequences with the same letter.
KeyKind CursorKey(unsigned char final) {
    switch (final) {
        case 'A':
            return KeyKind::Up;
        case 'B':
            return KeyKind::Down;
        case 'C':
            return KeyKind::Right;
        case 'D':
            return KeyKind::Left;
        case 'H':
            return KeyKind::Home;
        case 'F':
            return KeyKind::End;
        default:
            return KeyKind::OtherKey;
    }
}

// Sorts a complete CSI sequence into a reply or a key. "[?62;4c" is a reply by its '?', "[I" by
// its final letter. Parameters before a cursor letter are not looked at, so "[1;5C" is Right just
// as "[C" is.
bool FinishCsi(InputDecoder& decoder, Key& key) {
    const std::string& body = decoder.pending;  // "[" params/intermediates final
    char final = body.back();
    bool isPrivate = body.size() > 2 && (body[1] == '?' || body[1] == '>' || body[1] == '=');
    // Reports: device attributes, window and status reports, mode reports, graphics attributes,
    // focus changes. None of them is something the user typed.
    if ((isPrivate && final != '~') || final == 't' || final == 'n' || final == 'y' ||
        final == 'I' || final == 'O' || final == 'S' || final == 'c')
        return EmitReply(decoder, key);
    KeyKind kind = CursorKey(final);
    if (final == '~') {
        switch (FirstParameter(body)) {
            case 1:
            case 7:
                kind = KeyKind::Home;
                break;
            case 4:
            case 8:
                kind = KeyKind::End;
                break;
            case 3:
                kind = KeyKind::Delete;
                break;
            default:
                break;
        }
    }
    // body refers to pending, so this clearing has to follow its last use.
    decoder.pending.clear();
    return Emit(decoder, key, kind);
}

// One byte after ESC O completes the sequence, so ESC O A gives Up. The 'M' is the keypad's Enter
// in application mode.
bool FinishSs3(InputDecoder& decoder, unsigned char byte, Key& key) {
    KeyKind kind = byte == 'M' ? KeyKind::Enter : CursorKey(byte);
    decoder.pending.clear();
    return Emit(decoder, key, kind);
}

// Total length by the lead byte, or 0 for one that cannot start a longer character: stray
// continuation bytes, 0xC0 and 0xC1, which would only encode ASCII overlong, and those above 0xF4,
// which lie past U+10FFFF.
int Utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool FeedGround(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (byte == ESC) {
        decoder.state = DecoderState::Escape;
        decoder.pending.clear();
        return false;
    }
    // Enter and Backspace are tested before the control range, which contains 0x0a, 0x0d and 0x08
    // and would otherwise turn them into Ctrl with a letter.
    if (byte == '\r' || byte == '\n') return Emit(decoder, key, KeyKind::Enter);
    if (byte == 0x7f || byte == 0x08) return Emit(decoder, key, KeyKind::Backspace);
    if (byte >= 0x01 && byte <= 0x1a) {
        Emit(decoder, key, KeyKind::Control);
        // Maps 0x01 to 'A' and so on up to 0x1a for 'Z': 0x03 gives 'A' + 3 - 1, which is 'C'.
        key.control = static_cast<char>('A' + byte - 1);
        return true;
    }
    // What is left below 0x20 here is 0x00 and 0x1c to 0x1f.
    if (byte < 0x20) return Emit(decoder, key, KeyKind::OtherKey);
    if (byte < 0x7f) {
        Emit(decoder, key, KeyKind::Text);
        key.text[0] = static_cast<char>(byte);
        return true;
    }
    int length = Utf8Length(byte);
    if (length == 0) return Emit(decoder, key, KeyKind::OtherKey);
    decoder.pending.assign(1, static_cast<char>(byte));
    // For the euro sign, E2 82 AC, the length is 3, so two bytes are still due after the lead.
    decoder.utf8Missing = length - 1;
    decoder.state = DecoderState::Utf8;
    return false;
}

// Expects two to four bytes, a lead that Utf8Length accepts and then continuation bytes. Only the
// second byte needs a look, because the remaining overlong forms, surrogates and values past
// U+10FFFF all show there.
bool Utf8IsValid(const std::string& bytes) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() == 2) return b(0) != 0xC2 || b(1) >= 0xA0;  // no C1 controls
    if (bytes.size() == 3) {
        if (b(0) == 0xE0 && b(1) < 0xA0) return false;   // overlong
        if (b(0) == 0xED && b(1) >= 0xA0) return false;  // surrogates
        return true;
    }
    if (b(0) == 0xF0 && b(1) < 0x90) return false;
    if (b(0) == 0xF4 && b(1) >= 0x90) return false;
    return true;
}

}  // namespace

// One step of the state machine. Each state either keeps the byte and returns false, completes a
// key through Emit, or gives up what it held and lets the byte start afresh.
bool FeedByte(InputDecoder& decoder, unsigned char byte, Key& key) {
    switch (decoder.state) {
        case DecoderState::Ground:
            return FeedGround(decoder, byte, key);

        case DecoderState::Escape:
            if (byte == '[') {
                decoder.state = DecoderState::Csi;
                decoder.pending.assign(1, '[');
                return false;
            }
            if (byte == 'O') {
                decoder.state = DecoderState::Ss3;
                return false;
            }
            // The introducers of DCS, OSC, APC, PM and SOS strings. The byte is kept as the first
            // of the body, so a listener can tell the kinds of reply apart.
            if (byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X') {
                decoder.state = DecoderState::String;
                decoder.pending.assign(1, static_cast<char>(byte));
                return false;
            }
            if (byte == ESC) {
                // The first Escape stands alone; the second may start a sequence.
                Emit(decoder, key, KeyKind::Escape);
                // Emit went back to Ground, so the state is set again after it; otherwise a '['
                // that follows would be read as text.
                decoder.state = DecoderState::Escape;
                return true;
            }
            if (byte < 0x20 || byte == 0x7f) {
                // Escape, then quickly a control key: both count, the second is read next.
                decoder.replay = byte;
                return Emit(decoder, key, KeyKind::Escape);
            }
            // Alt and a key: one key, consumed whole.
            return Emit(decoder, key, KeyKind::OtherKey);

        case DecoderState::Csi:
            if (byte >= 0x20 && byte <= 0x3f) {
                Append(decoder, byte);
                return false;
            }
            if (byte >= 0x40 && byte <= 0x7e) {
                Append(decoder, byte);
                return FinishCsi(decoder, key);
            }
            // Not a sequence after all: drop it and read the byte afresh.
            decoder.pending.clear();
            decoder.state = DecoderState::Ground;
            return FeedGround(decoder, byte, key);

        case DecoderState::Ss3:
            return FinishSs3(decoder, byte, key);

        case DecoderState::String:
            // This may be the first half of the terminator ESC \, so the string is neither ended
            // nor dropped until the next byte is seen.
            if (byte == ESC) {
                decoder.state = DecoderState::StringEscape;
                return false;
            }
            if (byte == 0x07) return EmitReply(decoder, key);
            if (byte == 0x18 || byte == 0x1a) {  // CAN and SUB cancel the string
                decoder.pending.clear();
                decoder.state = DecoderState::Ground;
                return false;
            }
            Append(decoder, byte);
            return false;

        case DecoderState::StringEscape:
            if (byte == '\\') return EmitReply(decoder, key);
            // A string cut short by a new sequence is dropped; the new one is read as usual.
            decoder.pending.clear();
            decoder.state = DecoderState::Escape;
            // The state is already Escape, so the call goes just one level deep: a '[' here opens
            // a CSI sequence as if the string had never been.
            return FeedByte(decoder, byte, key);

        case DecoderState::Utf8:
            // A character broken off gives no key, but the byte that broke it is not lost: E2
            // followed by 'a' yields just 'a'.
            if (byte < 0x80 || byte > 0xbf) {
                decoder.pending.clear();
                decoder.state = DecoderState::Ground;
                return FeedGround(decoder, byte, key);
            }
            decoder.pending.push_back(static_cast<char>(byte));
            if (--decoder.utf8Missing > 0) return false;
            if (!Utf8IsValid(decoder.pending)) {
                decoder.pending.clear();
                return Emit(decoder, key, KeyKind::OtherKey);
            }
            Emit(decoder, key, KeyKind::Text);
            // At most four bytes go into the five of text, and Emit has zeroed them, so the text
            // stays terminated.
            std::memcpy(key.text, decoder.pending.data(), decoder.pending.size());
            decoder.pending.clear();
            return true;
    }
    return false;
}

void DecodeBytes(InputDecoder& decoder, std::string_view bytes, std::vector<Key>& keys) {
    Key key;
    for (char c : bytes) {
        int byte = static_cast<unsigned char>(c);
        // Runs again for a byte left in replay: Escape followed by a carriage return gives the
        // Escape key, then the same byte, read in Ground, gives Enter. Clearing replay before each
        // feed ends the loop.
        while (byte >= 0) {
            decoder.replay = -1;
            if (FeedByte(decoder, static_cast<unsigned char>(byte), key)) keys.push_back(key);
            byte = decoder.replay;
        }
    }
    decoder.replay = -1;
}

bool AwaitsEscapeFollowUp(const InputDecoder& decoder) {
    return decoder.state == DecoderState::Escape;
}

// Only an Escape with nothing after it becomes a key; in other states the decoder is left
// untouched and the result is false.
bool ResolveLoneEscape(InputDecoder& decoder, Key& key) {
    if (decoder.state != DecoderState::Escape) return false;
    return Emit(decoder, key, KeyKind::Escape);
}

// Gives no key for what was held, not even for a lone Escape.
void ResetDecoder(InputDecoder& decoder) {
    decoder.state = DecoderState::Ground;
    decoder.pending.clear();
    decoder.utf8Missing = 0;
    decoder.replay = -1;
}
