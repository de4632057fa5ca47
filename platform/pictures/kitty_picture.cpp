// The kitty picture of the whole screen: a PNG in chunks of base64.
#include "platform/pictures/kitty_picture.h"

#include <algorithm>

#include "platform/pictures/append_number.h"
#include "platform/pictures/base64.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/png_encoder.h"
#include "platform/terminal/escapes.h"

namespace {

// One id for every picture on a terminal, so that each new one replaces the last and KittyDelete
// finds it.
constexpr int imageId = 4247;

// The kitty graphics protocol takes at most 4096 payload bytes per escape: the base64 of 3072
// bytes of the PNG.
constexpr size_t chunkBytes = 4096;
constexpr size_t chunkPngBytes = chunkBytes / 4 * 3;

}  // namespace

std::string KittyPicture(const ScreenLayers& screen, const TerminalSize& terminal, int cellWidth,
                         int cellHeight, uint32_t fileImageId) {
    PictureSize size =
        FitPicture(screen.pixels.width, screen.pixels.height, terminal, cellWidth, cellHeight, 0);
    // Enlarged by a whole factor, the picture is the screen's pixels repeated, which the encoder
    // writes from the screen itself.
    const int factor = size.width / std::max(screen.pixels.width, 1);
    const bool whole = factor >= 2 && size.width == screen.pixels.width * factor &&
                       size.height == screen.pixels.height * factor;
    const std::string png =
        whole ? EncodePng(screen.pixels, factor) : EncodePng(ScreenAtSize(screen, size));
    if (png.empty()) return {};

    // On a terminal the picture is the whole screen, from its top-left corner; with none (a file)
    // it is one picture after another, each where the cursor is.
    const bool onTerminal = terminal.columns > 0 && terminal.rows > 0;
    std::string out(onTerminal ? cursorHome : "");
    const size_t payloadSize = (png.size() + 2) / 3 * 4;
    out.reserve(payloadSize + payloadSize / chunkBytes * 16 + 64);
    for (size_t at = 0; at < png.size(); at += chunkPngBytes) {
        const size_t length = std::min(chunkPngBytes, png.size() - at);
        const bool more = at + length < png.size();
        out += kittyCommandBegin;
        if (at == 0) {
            // On a terminal C=1 keeps the cursor where it is, so a picture reaching the bottom
            // never scrolls; in a file, C=0 moves it past the picture, as past text. q=2 keeps
            // replies, errors included, out of the keyboard input.
            out += "a=T,f=100,q=2,i=";
            AppendNumber(out, onTerminal ? imageId : fileImageId);
            out += onTerminal ? ",C=1," : ",C=0,";
        } else {
            out += "q=2,";
        }
        out += more ? "m=1;" : "m=0;";
        AppendBase64(out, std::string_view(png).substr(at, length));
        out += kittyCommandEnd;
    }
    return out;
}

std::string KittyDelete() {
    std::string out(kittyCommandBegin);
    out += "a=d,d=i,i=";
    AppendNumber(out, imageId);
    out += ",q=2";
    out += kittyCommandEnd;
    return out;
}
