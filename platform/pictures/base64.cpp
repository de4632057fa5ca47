// Base64, for the kitty picture's payload.
#include "platform/pictures/base64.h"

#include <cstdint>

namespace {

// Encodes bytes as base64 straight into the caller's string: the string grows once to its final
// length, then four characters per three bytes are written through a pointer, the last group
// padded.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    AppendBase64(out, bytes);
    return out;
}

void AppendBase64(std::string& out, std::string_view bytes) {
    const size_t start = out.size();
    // bytes must not view out itself, whose memory this can move; text is taken afterwards for the
    // same reason.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* text = out.data() + start;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        text[0] = alphabet[group >> 18];
        text[1] = alphabet[(group >> 12) & 63];
        text[2] = alphabet[(group >> 6) & 63];
        text[3] = alphabet[group & 63];
        text += 4;
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte 0x4D gives indices 19 and 16, so "TQ==".
        uint32_t group = data[i] << 16;
        if (rest == 2) group |= data[i + 1] << 8;
        text[0] = alphabet[group >> 18];
        text[1] = alphabet[(group >> 12) & 63];
        text[2] = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text[3] = '=';
    }
}
