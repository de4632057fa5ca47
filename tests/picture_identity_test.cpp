// The quicker picture encoders against the old ones: the same Sixel bytes, the same PNG header,
// palette and rows, the same enlarged pictures, on graphs of a table of formulas.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/pictures/base64.h"
#include "platform/pictures/kitty_picture.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/png_encoder.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/pictures/sixel_picture.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/reference_pictures.h"

namespace {

// The name goes only into failure messages, so that a mismatch says which formula and zoom, or
// which noise picture, it came from.
struct Screen {
    std::string name;
    Framebuffer pixels;
};

// Builds 18 graphs (six formulas at three zooms), six noise pictures and two flat ones. Each
// encoder test walks the whole list, so an entry added here multiplies with the sizes or factors
// of that test.
std::vector<Screen> Screens() {
    std::vector<Screen> screens;
    const char* formulas[] = {"sin x", "x^2-3*x", "tan x", "1/x", "log x", "odm x"};
    for (const char* text : formulas) {
        for (int16_t atZoom : {16, 1, 200}) {
            screens.push_back({std::string(text) + " at zoom " + std::to_string(atZoom),
                               DrawGraph(text, atZoom).pixels});
        }
    }
    // Colour counts for every bit depth, widths that end inside a byte and inside a word.
    std::mt19937 random(11);
    // colors counts down from palette index 15: 3 gives 15, 14 and 13, with 0 as the background
    // besides. At 16 the range reaches 0 itself, so the background is one of the colours.
    const struct {
        int width, height, colors;
    } noise[] = {{640, 480, 16}, {13, 7, 2}, {21, 13, 3}, {77, 31, 5}, {9, 1, 1}, {1, 9, 16}};
    // One generator with a fixed seed runs on through the table. The pictures are the same on
    // every run, but a row put in before others changes the pictures after it.
    for (const auto& n : noise) {
        Framebuffer picture = MakeFramebuffer(n.width, n.height);
        for (uint8_t& pixel : picture.pixels) {
            // Mostly black, in runs, as a graph is; the rest in colours from the top of the
            // palette.
            pixel = random() % 4 == 0 ? static_cast<uint8_t>(15 - random() % n.colors) : 0;
        }
        screens.push_back({"noise " + std::to_string(n.width) + "x" + std::to_string(n.height) +
                               " in " + std::to_string(n.colors) + " colours",
                           picture});
    }
    // With every pixel 9 there is no index 0 in the picture, and each run is as long as a row of
    // 640 allows.
    Framebuffer lit = MakeFramebuffer(640, 480);
    for (uint8_t& pixel : lit.pixels) pixel = 9;
    screens.push_back({"all blue", lit});
    screens.push_back({"all black", MakeFramebuffer(640, 480)});
    return screens;
}

// Built on the first call and then shared by the tests, which get it as const and so cannot alter
// the pictures for each other.
const std::vector<Screen>& TheScreens() {
    static const std::vector<Screen> screens = Screens();
    return screens;
}

// The rows a PNG holds, unfiltered, each after a filter byte 0 as the old encoder wrote them.
std::vector<uint8_t> RowsOf(const std::string& png, std::string& header, std::string& colors) {
    // header and colors receive whole chunks, with length, type and checksum, and stay as the
    // caller passed them when the chunk is absent. The result is empty when the PNG cannot be
    // decoded.
    std::string idat;
    // The chunks start after the 8-byte signature. Each has 12 bytes around its data: 4 of length,
    // 4 of type, 4 of checksum.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        // The length is big-endian. A char may be signed, so each byte becomes uint8_t first;
        // otherwise one of 0x80 or more would set all the bits above it.
        const uint32_t length =
            (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
            (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        if (type == "IHDR") header = png.substr(at, 12 + length);
        if (type == "PLTE") colors = png.substr(at, 12 + length);
        // The compressed stream may be split over several IDAT chunks at any byte, so it is joined
        // before it is inflated.
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    // 13 bytes of data and 12 around them. The check also keeps the reads up to header[16] below
    // inside the string.
    if (header.size() != 25) return {};
    const uint32_t width =
        (static_cast<uint8_t>(header[8]) << 24) | (static_cast<uint8_t>(header[9]) << 16) |
        (static_cast<uint8_t>(header[10]) << 8) | static_cast<uint8_t>(header[11]);
    const uint32_t height =
        (static_cast<uint8_t>(header[12]) << 24) | (static_cast<uint8_t>(header[13]) << 16) |
        (static_cast<uint8_t>(header[14]) << 8) | static_cast<uint8_t>(header[15]);
    const int depth = static_cast<uint8_t>(header[16]);
    // Pixels are packed and the last byte of a row is padded: 13 pixels of 4 bits are 52 bits, (52
    // + 7) / 8 = 7 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 7) / 8;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    // uncompress takes the room in rawSize and leaves there what it wrote. Too much data makes it
    // fail, too little shows in the size, so only a stream of exactly height rows gets through.
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   idat.size()) != Z_OK ||
        rawSize != raw.size())
        return {};
    // The pixels are whole bytes apart at 8 bits and less: the left neighbour is the byte before.
    std::vector<uint8_t> previous(rowBytes, 0);
    // Undone in place from the top: the left byte is already decoded when it is needed, and
    // previous holds the decoded row above, zeros for the first row.
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* line = &raw[(rowBytes + 1) * y];
        const int filter = line[0];
        uint8_t* row = line + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int left = i > 0 ? row[i - 1] : 0;
            const int up = previous[i];
            const int upLeft = i > 0 ? previous[i - 1] : 0;
            int predicted = 0;
            if (filter == 1) predicted = left;
            if (filter == 2) predicted = up;
            // The sum is taken in int, so 200 and 100 give 150 and do not wrap at 256 before they
            // are halved.
            if (filter == 3) predicted = (left + up) / 2;
            if (filter == 4) {
                // Paeth: the neighbour nearest to p, ties going to left, then up. With left 10, up
                // 20 and upLeft 12, p is 18, the distances are 8, 2 and 6, and up is taken.
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            // PNG filters count modulo 256: a stored 250 with a prediction of 10 gives 4.
            row[i] = static_cast<uint8_t>(row[i] + predicted);
        }
        previous.assign(row, row + rowBytes);
        // The two encoders may choose different filters for the same row. With the filter byte
        // cleared, only the pixels decide whether the rows are equal.
        line[0] = 0;
    }
    return raw;
}

// Whole factors, the screen as it is, and reductions into windows of odd sizes.
const PictureSize sizes[] = {{0, 0}, {-2, 0}, {-3, 0}, {399, 299}, {217, 163}, {1000, 750}};

// A width of 0 keeps the screen's own size and a negative one is a factor, its height unused: -3
// makes 39x21 of a 13x7 picture. Any other size is taken as it stands, whatever the shape of the
// screen.
PictureSize SizeFor(const Framebuffer& screen, PictureSize size) {
    if (size.width == 0) return {screen.width, screen.height};
    if (size.width < 0) return {screen.width * -size.width, screen.height * -size.width};
    return size;
}

TEST(PictureIdentity, EnlargedPicturesAreTheOldOnes) {
    for (const Screen& screen : TheScreens()) {
        for (int factor : {1, 2, 3, 4}) {
            const Framebuffer mine = ScalePicture(
                screen.pixels, {screen.pixels.width * factor, screen.pixels.height * factor});
            const Framebuffer old = reference::EnlargePicture(screen.pixels, factor);
            // The sizes are asserted first, since equal pixel bytes alone would not tell a 2x8
            // picture from a 4x4 one.
            ASSERT_EQ(mine.width, old.width) << screen.name << " factor " << factor;
            ASSERT_EQ(mine.height, old.height) << screen.name << " factor " << factor;
            EXPECT_TRUE(mine.pixels == old.pixels) << screen.name << " factor " << factor;
        }
    }
}

TEST(PictureIdentity, SixelBytesAreTheOldOnes) {
    for (const Screen& screen : TheScreens()) {
        for (PictureSize size : sizes) {
            size = SizeFor(screen.pixels, size);
            // Both encoders get this one scaled picture, so a difference comes from the encoding
            // and not from the scaling.
            const Framebuffer picture = ScalePicture(screen.pixels, size);
            EXPECT_EQ(EncodeSixel(picture), reference::EncodeSixel(picture))
                << screen.name << " at " << size.width << "x" << size.height;
        }
    }
}

TEST(PictureIdentity, PngHoldsTheOldRowsAndPalette) {
    for (const Screen& screen : TheScreens()) {
        for (PictureSize size : sizes) {
            size = SizeFor(screen.pixels, size);
            const Framebuffer picture = ScalePicture(screen.pixels, size);
            const std::string where = screen.name + " at " + std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            // Unlike Sixel, the PNG files are not compared whole: filters and compression may
            // differ while the picture is the same. Signature, header, palette, decoded rows and
            // end are compared one by one.
            const std::string mine = EncodePng(picture);
            const std::string old = reference::EncodePng(picture);
            ASSERT_EQ(mine.compare(0, 8, old, 0, 8), 0) << where;
            std::string myHeader, myColors, oldHeader, oldColors;
            const std::vector<uint8_t> myRows = RowsOf(mine, myHeader, myColors);
            const std::vector<uint8_t> oldRows = RowsOf(old, oldHeader, oldColors);
            EXPECT_EQ(myHeader, oldHeader) << where;
            EXPECT_EQ(myColors, oldColors) << where;
            // RowsOf gives an empty vector for a PNG it cannot decode, and two failures would
            // otherwise pass as equal rows.
            ASSERT_FALSE(oldRows.empty()) << where;
            EXPECT_TRUE(myRows == oldRows) << where;
            // The last 12 bytes are the IEND chunk, which has no data: length, type and checksum
            // only.
            EXPECT_EQ(mine.compare(mine.size() - 12, 12, old, old.size() - 12, 12), 0) << where;
        }
    }
}

// Enlarged from the screen itself, each row written once and repeated as filter Up, the PNG
// still holds the rows, header and palette of the old encoder's PNG of the enlarged picture.
TEST(PictureIdentity, EnlargedPngHoldsTheOldRowsAndPalette) {
    for (const Screen& screen : TheScreens()) {
        for (int factor : {2, 3, 4}) {
            const Framebuffer picture = ScalePicture(
                screen.pixels, {screen.pixels.width * factor, screen.pixels.height * factor});
            const std::string where = screen.name + " at factor " + std::to_string(factor);
            // The encoder gets the small screen and the factor, the old one the enlarged picture.
            // A repeated row filtered Up is all zeros, to which RowsOf adds the row above and so
            // gets that row again.
            const std::string mine = EncodePng(screen.pixels, factor);
            const std::string old = reference::EncodePng(picture);
            ASSERT_GT(mine.size(), 8u) << where;
            ASSERT_EQ(mine.compare(0, 8, old, 0, 8), 0) << where;
            std::string myHeader, myColors, oldHeader, oldColors;
            const std::vector<uint8_t> myRows = RowsOf(mine, myHeader, myColors);
            const std::vector<uint8_t> oldRows = RowsOf(old, oldHeader, oldColors);
            EXPECT_EQ(myHeader, oldHeader) << where;
            EXPECT_EQ(myColors, oldColors) << where;
            ASSERT_FALSE(oldRows.empty()) << where;
            EXPECT_TRUE(myRows == oldRows) << where;
            EXPECT_EQ(mine.compare(mine.size() - 12, 12, old, old.size() - 12, 12), 0) << where;
        }
    }
}

// The kitty escapes around the PNG, as they were built from the whole base64 text: on a terminal
// from the top-left corner, the cursor kept; with none at the cursor, which moves past, under the
// id given (77).
std::string OldKittyFrame(const std::string& png, bool onTerminal) {
    const std::string payload = Base64Encode(png);
    std::string out = onTerminal ? "\x1b[H" : "";
    for (size_t at = 0; at < payload.size(); at += 4096) {
        const size_t length = std::min<size_t>(4096, payload.size() - at);
        out += "\x1b_G";
        if (at == 0) out += onTerminal ? "a=T,f=100,q=2,i=4247,C=1," : "a=T,f=100,q=2,i=77,C=0,";
        if (at > 0) out += "q=2,";
        out += at + length < payload.size() ? "m=1;" : "m=0;";
        out.append(payload, at, length);
        out += "\x1b\\";
    }
    return out;
}

TEST(PictureIdentity, WholePicturesAreTheOldOnes) {
    struct Terminal {
        TerminalSize size;
        int cellWidth, cellHeight;
    };
    // No terminal, then factors 2 and 3 for kitty (Sixel keeps to 1000x1000).
    const Terminal terminals[] = {
        {{}, 10, 20}, {{200, 60, 0, 0}, 10, 20}, {{200, 80, 0, 0}, 10, 20}};
    for (const Screen& screen : TheScreens()) {
        if (screen.pixels.width != 640) continue;
        for (const Terminal& terminal : terminals) {
            const PictureSize kittySize =
                FitPicture(640, 480, terminal.size, terminal.cellWidth, terminal.cellHeight, 0);
            // Enlarged, the PNG is the one written from the screen, whose rows the test above
            // compares with the old ones.
            const int factor = kittySize.width / 640;
            const std::string png = factor > 1 ? EncodePng(screen.pixels, factor)
                                               : EncodePng(ScalePicture(screen.pixels, kittySize));
            const bool onTerminal = terminal.size.columns > 0;
            EXPECT_EQ(KittyPicture(screen.pixels, terminal.size, terminal.cellWidth,
                                   terminal.cellHeight, 77),
                      OldKittyFrame(png, onTerminal))
                << screen.name << " at " << kittySize.width;
            EXPECT_EQ(SixelPicture(screen.pixels, terminal.size, terminal.cellWidth,
                                   terminal.cellHeight, sixelMaxSide),
                      (onTerminal ? "\x1b[H" : "") + reference::EncodeSixel(screen.pixels))
                << screen.name;
        }
    }
}

}  // namespace
