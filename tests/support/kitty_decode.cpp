// Reading kitty graphics commands back.
#include "tests/support/kitty_decode.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

// The APCs `ESC _ G keys ; payload ESC \` following the cursor home, which must be all there is.
std::vector<Command> ReadCommands(const std::string& text, std::string& error) {
    // A failure fills error and returns the commands read so far, so callers must look at error
    // and not at the size of the result. error is not cleared on entry. Empty text, or a cursor
    // home alone, gives no commands and no error.
    std::vector<Command> commands;
    size_t at = 0;
    // The cursor home is optional and is skipped only at the very start; a later one is reported
    // as not being a graphics command.
    if (text.rfind("\x1b[H", 0) == 0) at = 3;
    while (at < text.size()) {
        if (text.compare(at, 3, "\x1b_G") != 0) {
            error = "not a graphics command at byte " + std::to_string(at);
            return commands;
        }
        const size_t end = text.find("\x1b\\", at);
        if (end == std::string::npos) {
            error = "unterminated graphics command";
            return commands;
        }
        const std::string body = text.substr(at + 3, end - at - 3);
        const size_t semicolon = body.find(';');
        // Without a semicolon the position is npos and substr takes the whole body: a command of
        // keys only, with an empty payload. For "a=T,f=100;AAAA" control is "a=T,f=100".
        const std::string control = body.substr(0, semicolon);
        Command command;
        if (semicolon != std::string::npos) command.payload = body.substr(semicolon + 1);
        size_t start = 0;
        while (start < control.size()) {
            size_t comma = control.find(',', start);
            if (comma == std::string::npos) comma = control.size();
            const std::string pair = control.substr(start, comma - start);
            const size_t equals = pair.find('=');
            // A key given twice is refused like a pair without "=", since the map could hold only
            // one of the two values.
            if (equals == std::string::npos || command.keys.count(pair.substr(0, equals))) {
                error = "bad key in '" + control + "'";
                return commands;
            }
            command.keys[pair.substr(0, equals)] = pair.substr(equals + 1);
            start = comma + 1;
        }
        commands.push_back(command);
        at = end + 2;
    }
    return commands;
}

bool DecodeBase64(const std::string& text, std::string& bytes) {
    // Padding is required, so a whole text is a multiple of four characters. Empty text passes and
    // gives no bytes.
    if (text.size() % 4 != 0) return false;
    auto value = [](char c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        int group = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // "=" counts as padding only in the last two places of the last group. It shifts in
            // six zero bits, so the bytes below still sit at bits 16, 8 and 0.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                group <<= 6;
                continue;
            }
            // Once padding has begun only more padding may follow, so "AB=C" fails. On failure
            // bytes keeps the groups decoded before this one.
            if (pad > 0 || value(c) < 0) return false;
            group = (group << 6) | value(c);
        }
        // Four characters make 24 bits, or three bytes, and each "=" takes one away. "TQ==" has
        // the values 19 and 16, so group is 0x4D0000 and only the byte 0x4D, "M", is added.
        bytes += static_cast<char>(group >> 16);
        if (pad < 2) bytes += static_cast<char>(group >> 8);
        if (pad < 1) bytes += static_cast<char>(group);
    }
    return true;
}

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at) {
    // The cast to uint8_t comes first because a plain char may be signed, and a byte from 0x80 up
    // would then spread ones over the higher bits. The caller must make sure that four bytes are
    // there.
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint8_t>(bytes[at + 3]);
}

int Paeth(int a, int b, int c) {
    // Picks whichever of left, up and upper left is nearest to a + b - c. Ties go to a, then b,
    // and that order must stay or rows decode wrongly. For 10, 20 and 12 p is 18, the distances
    // are 8, 2 and 6, and the result is 20.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// An indexed PNG as a viewer reads it: chunk CRCs, header, palette, inflated and unfiltered
// rows. Returns the problem, or "" when the file is sound.
std::string DecodePng(const std::string& png, DecodedPng& image) {
    if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return "no PNG signature";
    size_t at = 8;
    int depth = 0;
    std::vector<Rgb> colors;
    std::string idat;
    std::vector<std::string> order;
    // Twelve bytes are the least a chunk takes: length, type and CRC of four bytes each, around
    // data that may be empty.
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian(png, at);
        // Tested before the data and the CRC are read, as BigEndian does not check its bounds.
        if (at + 12 + length > png.size()) return "chunk runs past the end";
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        uLong crc = crc32(0L, Z_NULL, 0);
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the length + 4 bytes.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        if (BigEndian(png, at + 8 + length) != crc) return "bad CRC in " + type;
        order.push_back(type);
        if (type == "IHDR") {
            if (length != 13) return "IHDR of " + std::to_string(length) + " bytes";
            image.width = static_cast<int>(BigEndian(data, 0));
            image.height = static_cast<int>(BigEndian(data, 4));
            depth = static_cast<uint8_t>(data[8]);
            // These depths divide a byte evenly, which the unpacking of the pixels below relies
            // on.
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
                return "bit depth " + std::to_string(depth);
            if (data[9] != 3) return "not indexed";
            if (data[10] != 0 || data[11] != 0 || data[12] != 0) return "unknown method";
        } else if (type == "PLTE") {
            if (length % 3 != 0 || length > 256 * 3) return "bad palette";
            for (size_t i = 0; i < length; i += 3) {
                colors.push_back({static_cast<uint8_t>(data[i]), static_cast<uint8_t>(data[i + 1]),
                                  static_cast<uint8_t>(data[i + 2])});
            }
        } else if (type == "IDAT") {
            // The pieces form one zlib stream that may be cut anywhere, so they are joined before
            // inflating.
            idat += data;
        }
        at += 12 + length;
    }
    // A remainder shorter than twelve bytes ends the loop without being read and is caught here.
    if (at != png.size()) return "bytes after the last chunk";
    if (order.empty() || order.front() != "IHDR" || order.back() != "IEND") return "chunk order";
    if (colors.empty()) return "no palette";

    // Rows are rounded up to whole bytes: 9 pixels of 4 bits are 36 bits, so 5 bytes. Each row in
    // raw has one more byte in front, its filter.
    const size_t rowBytes = (static_cast<size_t>(image.width) * depth + 7) / 8;
    std::vector<uint8_t> raw((rowBytes + 1) * image.height);
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   idat.size()) != Z_OK) {
        return "IDAT does not inflate to the picture's size";
    }
    // uncompress takes the room in rawSize and leaves the size written there. Too much data fails
    // above; too little succeeds and shows only here.
    if (rawSize != raw.size()) return "IDAT inflates to " + std::to_string(rawSize) + " bytes";

    // The row above the first one counts as zeros.
    std::vector<uint8_t> previous(rowBytes, 0), row(rowBytes);
    image.pixels.clear();
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* line = &raw[(rowBytes + 1) * y];
        const int filter = line[0];
        for (size_t i = 0; i < rowBytes; ++i) {
            // The left neighbour is one byte back at every accepted depth, because an indexed
            // pixel never takes more than a byte. It comes from row, already unfiltered, and not
            // from line.
            const int left = i > 0 ? row[i - 1] : 0;
            const int up = previous[i];
            const int upLeft = i > 0 ? previous[i - 1] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    predicted = (left + up) / 2;
                    break;
                case 4:
                    predicted = Paeth(left, up, upLeft);
                    break;
                default:
                    return "filter " + std::to_string(filter);
            }
            // The sum wraps modulo 256, as the filters need: 250 + 10 gives 4.
            row[i] = static_cast<uint8_t>(line[1 + i] + predicted);
        }
        for (int x = 0; x < image.width; ++x) {
            const int perByte = 8 / depth;
            // The leftmost pixel is in the highest bits. At depth 2, x = 5 is the second pixel of
            // byte 1: shift is 8 - 2 * 2 = 4 and the mask is 3.
            const int shift = 8 - depth * (x % perByte + 1);
            const int index = (row[x / perByte] >> shift) & ((1 << depth) - 1);
            // The palette may have fewer colours than the depth can number.
            if (index >= static_cast<int>(colors.size())) return "index past the palette";
            image.pixels.push_back(colors[index]);
        }
        previous = row;
    }
    return "";
}

// The picture of kitty's escapes in palette indices; "" when it decoded.
std::string DecodeKittyPicture(const std::string& text, Framebuffer& picture) {
    std::string error;
    std::string payload;
    // One picture may be spread over several commands, so the payloads are joined before the
    // base64 is decoded; their keys are not looked at. ReadCommands has finished before the first
    // pass, so error is final after the loop.
    for (const Command& command : ReadCommands(text, error)) payload += command.payload;
    if (!error.empty()) return error;
    std::string png;
    if (!DecodeBase64(payload, png)) return "bad base64";
    DecodedPng image;
    error = DecodePng(png, image);
    if (!error.empty()) return error;
    picture = MakeFramebuffer(image.width, image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb& got = image.pixels[i];
        int found = -1;
        // The PNG's own indices are gone by now, so the colour is looked up among the 16 of
        // palette. The first match wins if two entries are equal.
        for (int c = 0; c < 16 && found < 0; ++c) {
            if (palette[c].red == got.red && palette[c].green == got.green &&
                palette[c].blue == got.blue) {
                found = c;
            }
        }
        if (found < 0) return "a colour not in the palette";
        picture.pixels[i] = static_cast<uint8_t>(found);
    }
    return "";
}
