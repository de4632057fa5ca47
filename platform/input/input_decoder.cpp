// The input decoder: terminal bytes into keys and replies, one byte at a time, as terminals parse.
#include "platform/input/input_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Longer sequences are still consumed whole; only their stored text is cut, and the final byte
// of a control sequence is always kept.
constexpr size_t sequenceCap = 512;
// A parameter with more digits than this carries no meaning any reply could have: it is dropped.
constexpr int parameterDigitsCap = 9;

constexpr unsigned char ESC = 0x1b;
constexpr unsigned char BEL = 0x07;

bool IsC0(unsigned char byte) {
    return byte < 0x20;
}

// The 8-bit controls: each stands for ESC and the byte 0x40 lower (0x9B is "ESC [").
bool IsC1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9f;
}

bool IsDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

int Utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool Emit(InputDecoder& decoder, Key& key, KeyKind kind) {
    key = Key{};
    key.kind = kind;
    decoder.state = DecoderState::Ground;
    return true;
}

bool EmitReply(InputDecoder& decoder, Key& key) {
    std::string sequence;
    sequence.swap(decoder.pending);
    Emit(decoder, key, KeyKind::Reply);
    key.sequence = std::move(sequence);
    return true;
}

void Drop(InputDecoder& decoder) {
    decoder.pending.clear();
    decoder.utf8Missing = 0;
    decoder.altCharacter = false;
    decoder.parameterDigits = 0;
    decoder.state = DecoderState::Ground;
}

// Parameter and intermediate bytes. Leading zeros are not kept, so a padded number keeps its
// value, and an over-long parameter is dropped whole.
void AppendParameter(InputDecoder& decoder, unsigned char byte) {
    std::string& pending = decoder.pending;
    if (!IsDigit(byte)) {
        decoder.parameterDigits = 0;
    } else if (decoder.parameterDigits < 0) {
        return;
    } else if (decoder.parameterDigits == 1 && pending.back() == '0') {
        pending.back() = static_cast<char>(byte);
        return;
    } else if (decoder.parameterDigits == parameterDigitsCap) {
        pending.resize(pending.size() - parameterDigitsCap);
        decoder.parameterDigits = -1;
        return;
    }
    if (pending.size() >= sequenceCap) return;
    pending.push_back(static_cast<char>(byte));
    if (IsDigit(byte)) ++decoder.parameterDigits;
}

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

bool FinishCsi(InputDecoder& decoder, unsigned char final, Key& key) {
    decoder.pending.push_back(static_cast<char>(final));
    const std::string& body = decoder.pending;  // "[" params/intermediates final
    bool isPrivate = body.size() > 2 && (body[1] == '?' || body[1] == '>' || body[1] == '=');
    // Reports: device attributes, window and status reports, mode reports, graphics attributes,
    // focus changes. None of them is something the user typed.
    // A cursor position report ends as F3 with modifiers does, which is always on "row" 1.
    if ((isPrivate && final != '~') || final == 't' || final == 'n' || final == 'y' ||
        final == 'I' || final == 'O' || final == 'S' || final == 'c' ||
        (final == 'R' && FirstParameter(body) > 1))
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
    decoder.pending.clear();
    return Emit(decoder, key, kind);
}

bool FeedEscape(InputDecoder& decoder, unsigned char byte, Key& key);

// ESC, or an 8-bit control, in the middle of a sequence: what came so far is dropped and a new
// sequence starts.
bool StartAgain(InputDecoder& decoder, unsigned char byte, Key& key) {
    Drop(decoder);
    decoder.state = DecoderState::Escape;
    if (byte == ESC) return false;
    return FeedEscape(decoder, static_cast<unsigned char>(byte - 0x40), key);
}

bool FeedGround(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (byte == ESC || IsC1(byte)) return StartAgain(decoder, byte, key);
    if (byte == '\r' || byte == '\n') return Emit(decoder, key, KeyKind::Enter);
    if (byte == 0x7f || byte == 0x08) return Emit(decoder, key, KeyKind::Backspace);
    if (byte >= 0x01 && byte <= 0x1a) {
        Emit(decoder, key, KeyKind::Control);
        key.control = static_cast<char>('A' + byte - 1);
        return true;
    }
    if (byte < 0x20) return Emit(decoder, key, KeyKind::OtherKey);
    if (byte < 0x7f) {
        Emit(decoder, key, KeyKind::Text);
        key.text[0] = static_cast<char>(byte);
        return true;
    }
    int length = Utf8Length(byte);
    if (length == 0) return Emit(decoder, key, KeyKind::OtherKey);
    decoder.pending.assign(1, static_cast<char>(byte));
    decoder.utf8Missing = length - 1;
    decoder.state = DecoderState::Utf8;
    return false;
}

bool FeedEscape(InputDecoder& decoder, unsigned char byte, Key& key) {
    switch (byte) {
        case '[':
            decoder.state = DecoderState::Csi;
            decoder.pending.assign(1, '[');
            decoder.parameterDigits = 0;
            return false;
        case 'O':
            decoder.state = DecoderState::Ss3;
            decoder.pending.clear();
            return false;
        case 'P':
        case ']':
        case '_':
        case '^':
        case 'X':
            decoder.state = DecoderState::String;
            decoder.pending.assign(1, static_cast<char>(byte));
            decoder.utf8Missing = 0;
            return false;
        case '\\':
            // A string terminator with no string to end: nothing anybody typed.
            Drop(decoder);
            return false;
        default:
            break;
    }
    if (byte == ESC || IsC1(byte)) return StartAgain(decoder, byte, key);
    if (IsC0(byte) || byte == 0x7f) {
        // Escape, then quickly a control key: both count, the second is read next.
        decoder.replay = byte;
        return Emit(decoder, key, KeyKind::Escape);
    }
    if (Utf8Length(byte) > 0) {
        // Alt and a character of more than one byte: one key, read to its end.
        decoder.pending.assign(1, static_cast<char>(byte));
        decoder.utf8Missing = Utf8Length(byte) - 1;
        decoder.altCharacter = true;
        decoder.state = DecoderState::Utf8;
        return false;
    }
    // Alt and a key: one key, consumed whole.
    return Emit(decoder, key, KeyKind::OtherKey);
}

// Inside a control sequence, as terminals read one: C0 controls, DEL and bytes above the 8-bit
// controls are passed over; ESC and the 8-bit controls start a new sequence.
bool FeedCsi(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (byte == ESC || IsC1(byte)) return StartAgain(decoder, byte, key);
    if (byte >= 0x20 && byte <= 0x3f) {
        AppendParameter(decoder, byte);
        return false;
    }
    if (byte >= 0x40 && byte <= 0x7e) return FinishCsi(decoder, byte, key);
    return false;
}

bool FeedSs3(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (byte == ESC || IsC1(byte)) return StartAgain(decoder, byte, key);
    if (byte >= 0x20 && byte <= 0x3f) {
        // Some terminals put a modifier before the final byte.
        if (decoder.pending.size() < sequenceCap)
            decoder.pending.push_back(static_cast<char>(byte));
        return false;
    }
    if (byte < 0x40 || byte > 0x7e) return false;
    decoder.pending.clear();
    return Emit(decoder, key, byte == 'M' ? KeyKind::Enter : CursorKey(byte));
}

// A string (DCS, OSC, APC, PM, SOS) runs to its terminator: ST in either form, or BEL. Its text
// may hold UTF-8, whose continuation bytes are no 8-bit controls.
bool FeedString(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (decoder.utf8Missing > 0 && byte >= 0x80 && byte <= 0xbf) {
        --decoder.utf8Missing;
    } else {
        decoder.utf8Missing = 0;
        if (byte == 0x9c || byte == BEL) return EmitReply(decoder, key);
        if (IsC1(byte)) return StartAgain(decoder, byte, key);
        if (byte == ESC) {
            decoder.state = DecoderState::StringEscape;
            return false;
        }
        if (IsC0(byte)) return false;
        decoder.utf8Missing = std::max(0, Utf8Length(byte) - 1);
    }
    if (decoder.pending.size() < sequenceCap) decoder.pending.push_back(static_cast<char>(byte));
    return false;
}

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

bool FeedUtf8(InputDecoder& decoder, unsigned char byte, Key& key) {
    if (byte < 0x80 || byte > 0xbf) {
        Drop(decoder);
        return FeedGround(decoder, byte, key);
    }
    decoder.pending.push_back(static_cast<char>(byte));
    if (--decoder.utf8Missing > 0) return false;
    const bool alt = decoder.altCharacter;
    decoder.altCharacter = false;
    if (alt || !Utf8IsValid(decoder.pending)) {
        decoder.pending.clear();
        return Emit(decoder, key, KeyKind::OtherKey);
    }
    Emit(decoder, key, KeyKind::Text);
    std::memcpy(key.text, decoder.pending.data(), decoder.pending.size());
    decoder.pending.clear();
    return true;
}

}  // namespace

bool FeedByte(InputDecoder& decoder, unsigned char byte, Key& key) {
    switch (decoder.state) {
        case DecoderState::Ground:
            return FeedGround(decoder, byte, key);
        case DecoderState::Escape:
            return FeedEscape(decoder, byte, key);
        case DecoderState::Csi:
            return FeedCsi(decoder, byte, key);
        case DecoderState::Ss3:
            return FeedSs3(decoder, byte, key);
        case DecoderState::String:
            return FeedString(decoder, byte, key);
        case DecoderState::StringEscape:
            if (byte == '\\') return EmitReply(decoder, key);
            // A string cut short by a new sequence is dropped; the new one is read as usual.
            Drop(decoder);
            decoder.state = DecoderState::Escape;
            return FeedEscape(decoder, byte, key);
        case DecoderState::Utf8:
            return FeedUtf8(decoder, byte, key);
    }
    return false;
}

void DecodeBytes(InputDecoder& decoder, std::string_view bytes, std::vector<Key>& keys) {
    Key key;
    for (char c : bytes) {
        int byte = static_cast<unsigned char>(c);
        while (byte >= 0) {
            decoder.replay = -1;
            if (FeedByte(decoder, static_cast<unsigned char>(byte), key)) keys.push_back(key);
            byte = decoder.replay;
        }
    }
    decoder.replay = -1;
}

bool AwaitsRest(const InputDecoder& decoder) {
    return decoder.state != DecoderState::Ground;
}

bool EndUnfinished(InputDecoder& decoder, Key& key) {
    const DecoderState state = decoder.state;
    // A parameter dropped as over-long leaves only the introducer stored, but it came.
    const bool introducerOnly = (state == DecoderState::Ss3 && decoder.pending.empty()) ||
                                (state == DecoderState::Csi && decoder.pending.size() == 1 &&
                                 decoder.parameterDigits == 0) ||
                                (state == DecoderState::String && decoder.pending.size() == 1);
    Drop(decoder);
    if (state == DecoderState::Escape) return Emit(decoder, key, KeyKind::Escape);
    if (introducerOnly) return Emit(decoder, key, KeyKind::OtherKey);
    return false;
}

void ResetDecoder(InputDecoder& decoder) {
    Drop(decoder);
    decoder.replay = -1;
}
