// libFuzzer target for the input decoder: typed keys and terminal replies of every shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/input_decoder.h"

// The fuzzer's bytes choose a stream of typed characters and terminal replies (8-bit introducers
// and terminators, controls inside, over-long parameters, UTF-8 inside strings, replies cut short
// by a quiet input), cut into reads at any place. Every typed character must come out once and in
// order, every whole reply as one reply, and no byte of a reply as a key. The bytes left over
// are then fed raw.
namespace {

struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
    bool Done() const { return at >= size; }
};

const char* const letters[] = {"\xc5\xa1", "\xc5\x9b", "\xc5\x9c", "\xe2\x82\xac",
                               "\xf0\x9d\x84\x9e"};

// A C0 control other than ESC: inside a sequence it is passed over.
char InnerControl(uint8_t choice) {
    const char c = static_cast<char>(choice % 32);
    return c == '\x1b' ? '\0' : c;
}

// What the decoder is fed, and what must come out of it.
struct Stream {
    std::vector<std::string> pieces;  // fed in turn; an empty piece is a quiet input
    std::string typed;
    int replies = 0;
};

void AddCsiBody(Choices& in, std::string& bytes, bool overLong) {
    int length = in.Next() % 24;
    if (overLong) length = 520 + in.Next() * 4;
    for (int i = 0; i < length; ++i) {
        const uint8_t choice = in.Next();
        switch (choice % 8) {
            case 0:
                bytes += InnerControl(in.Next());
                break;
            case 1:
                bytes += ';';
                break;
            case 2:
                bytes += static_cast<char>(0x20 + in.Next() % 16);  // intermediates
                break;
            case 3:
                bytes += static_cast<char>(0xa0 + in.Next() % 0x60);  // passed over
                break;
            case 4:
                bytes += static_cast<char>(0x7f);
                break;
            default:
                bytes += static_cast<char>('0' + choice % 10);
                break;
        }
    }
}

// A control sequence that is a reply: a private marker, or a final byte of a report.
std::string CsiReply(Choices& in, bool whole) {
    std::string bytes = (in.Next() & 1) ? "\x9b" : "\x1b[";
    const uint8_t shape = in.Next();
    const bool isPrivate = shape & 1;
    if (isPrivate) bytes += "?>="[in.Next() % 3];
    bytes += static_cast<char>('0' + in.Next() % 10);
    AddCsiBody(in, bytes, (shape & 6) == 6);
    if (!whole) return bytes;
    if (isPrivate) {
        char final = static_cast<char>(0x40 + in.Next() % 0x3f);
        if (final == '~') final = 'c';
        bytes += final;
    } else {
        bytes += "tnySIOc"[in.Next() % 7];
    }
    return bytes;
}

std::string StringReply(Choices& in, bool whole) {
    const uint8_t shape = in.Next();
    const char kinds[] = {'P', ']', '_', '^', 'X'};
    const char kind = kinds[shape % 5];
    std::string bytes;
    if (shape & 8)
        bytes += static_cast<char>(kind + 0x40);  // the 8-bit introducer
    else
        bytes += std::string("\x1b") + kind;
    bytes += static_cast<char>(0x21 + in.Next() % 0x5e);
    int length = in.Next() % 32;
    if (shape & 16) length = 600 + in.Next() * 4;
    for (int i = 0; i < length; ++i) {
        const uint8_t choice = in.Next();
        switch (choice % 6) {
            case 0: {
                const char c = InnerControl(in.Next());
                bytes += c == '\a' ? '\0' : c;
                break;
            }
            case 1:
                bytes += letters[in.Next() % 5];
                break;
            case 2:
                // Bytes that can start no character and are no 8-bit controls.
                bytes += static_cast<char>("\xa0\xbf\xc0\xc1\xf5\xff"[in.Next() % 6]);
                break;
            default:
                bytes += static_cast<char>(0x20 + choice % 0x5f);
                break;
        }
    }
    if (!whole) return bytes;
    switch (in.Next() % 3) {
        case 0:
            return bytes + "\x1b\\";
        case 1:
            return bytes + "\x9c";
        default:
            return bytes + "\a";
    }
}

Stream Generate(Choices& in) {
    Stream stream;
    std::string piece;
    int parts = 0;
    while (!in.Done() && parts++ < 64) {
        const uint8_t choice = in.Next();
        switch (choice % 8) {
            case 0:
            case 1: {
                const char c = static_cast<char>(0x20 + in.Next() % 0x5f);
                piece += c;
                stream.typed += c;
                break;
            }
            case 2: {
                const char* letter = letters[in.Next() % 5];
                piece += letter;
                stream.typed += letter;
                break;
            }
            case 3:
                piece += CsiReply(in, true);
                ++stream.replies;
                break;
            case 4:
                piece += StringReply(in, true);
                ++stream.replies;
                break;
            case 5:
                // A reply cut short, then the input goes quiet.
                piece += (in.Next() & 1) ? CsiReply(in, false) : StringReply(in, false);
                stream.pieces.push_back(piece);
                stream.pieces.push_back("");
                piece.clear();
                break;
            default:
                // A new read.
                stream.pieces.push_back(piece);
                piece.clear();
                break;
        }
    }
    stream.pieces.push_back(piece);
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices in{data, size};
    const Stream stream = Generate(in);
    InputDecoder decoder;
    std::vector<Key> keys;
    for (const std::string& piece : stream.pieces) {
        if (piece.empty()) {
            Key key;
            if (EndUnfinished(decoder, key)) keys.push_back(key);
        } else {
            DecodeBytes(decoder, piece, keys);
        }
        if (decoder.pending.size() > 513) std::abort();
    }
    std::string text;
    int replies = 0;
    for (const Key& key : keys) {
        if (key.kind == KeyKind::Text) {
            text += key.text;
        } else if (key.kind == KeyKind::Reply) {
            ++replies;
            if (key.sequence.size() > 513) std::abort();
        } else {
            std::abort();  // a byte of a reply came out as a key
        }
    }
    if (text != stream.typed || replies != stream.replies) std::abort();

    // Whatever is left, raw: nothing may break and nothing held may grow without bound.
    InputDecoder raw;
    std::vector<Key> rawKeys;
    for (size_t at = in.at; at < size; ++at) {
        Key key;
        raw.replay = -1;
        if (FeedByte(raw, data[at], key)) rawKeys.push_back(key);
        if (raw.replay >= 0 && FeedByte(raw, static_cast<uint8_t>(raw.replay), key))
            rawKeys.push_back(key);
        if (raw.pending.size() > 513) std::abort();
    }
    return 0;
}
