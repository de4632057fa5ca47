// Tests of the Sixel encoder and picture, decoded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/pictures/picture_size.h"
#include "platform/pictures/sixel_encoder.h"
#include "platform/pictures/sixel_picture.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/sixel_decode.h"

#ifdef KRIVKA_HAVE_LIBSIXEL
#include <sixel.h>
#endif

namespace {

// --- Screens -------------------------------------------------------------------------------

Framebuffer BlankScreen() {
    // With no pixel set, this screen calls for the shortest form: one empty sixel and no bands.
    return MakeFramebuffer(640, 480);
}

// Horizontal lines on the first and last rows of bands, a vertical line crossing them, and
// bands 4 to 9 left black.
Framebuffer BandEdgeScreen() {
    Framebuffer screen = MakeFramebuffer(640, 480);
    // Each entry is a row and its colour. Rows 0 and 5 are the top and bottom of band 0, rows 6
    // and 11 those of band 1; 12 is the top of band 2, 23 the bottom of band 3, 60 the top of band
    // 10 and 479 the bottom of band 79. A row assigned one off would land in a neighbouring band
    // or on another bit.
    const int rows[][2] = {{0, 15},  {5, 12}, {6, 10}, {11, 9},
                           {12, 14}, {23, 4}, {60, 1}, {479, 13}};
    for (const auto& row : rows) {
        for (int x = 0; x < 640; ++x) screen.Set(x, row[0], static_cast<uint8_t>(row[1]));
    }
    // In the last column colour 2 follows 639 empty sixels, which makes a long repeat. Drawn after
    // the rows, it replaces their last pixel.
    for (int y = 0; y < 24; ++y) screen.Set(639, y, 2);
    // This cuts the lines on rows 60 and 479 in two, so their colours get one empty sixel between
    // two long runs.
    for (int y = 60; y < 480; ++y) screen.Set(320, y, 7);
    return screen;
}

Framebuffer RandomScreen() {
    Framebuffer screen = MakeFramebuffer(640, 480);
    // The fixed seed gives the same screen on each call. The standard fixes the numbers mt19937
    // produces but not those of its distributions, hence the plain remainder below.
    std::mt19937 random(20240517);
    for (uint8_t& pixel : screen.pixels) pixel = static_cast<uint8_t>(random() % 16);
    return screen;
}

// What a plot looks like: a frame, axes with ticks, a dotted grid and two curves.
Framebuffer PlotScreen() {
    Framebuffer screen = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) {
        screen.Set(x, 0, 7);
        screen.Set(x, 479, 7);
        screen.Set(x, 240, 15);
    }
    for (int y = 0; y < 480; ++y) {
        screen.Set(0, y, 7);
        screen.Set(639, y, 7);
        screen.Set(320, y, 15);
    }
    // Later drawing wins: the dots, on rows 2, 6, 10 and so on, replace the ticks at rows 238 and
    // 242, and at x 320 they also break up the vertical axis.
    for (int x = 32; x < 640; x += 32) {
        for (int y = 236; y <= 244; ++y) screen.Set(x, y, 15);
        for (int y = 2; y < 478; y += 4) screen.Set(x, y, 8);
    }
    for (int x = 1; x < 639; ++x) {
        const int sine = 240 - static_cast<int>(std::lround(200 * std::sin(x / 50.0)));
        // Runs from 8 at x 1 (470 - 101761 / 220, the quotient cut to 462) to 470 at x 320.
        const int parabola = 470 - (x - 320) * (x - 320) / 220;
        screen.Set(x, sine, 14);
        if (parabola > 0 && parabola < 479) screen.Set(x, parabola, 12);
    }
    return screen;
}

struct Screen {
    const char* name;
    // A function rather than a finished picture, so each test draws a fresh screen.
    Framebuffer (*make)();
};

const Screen screens[] = {
    {"blank", BlankScreen},
    {"band edges", BandEdgeScreen},
    {"random", RandomScreen},
    {"plot", PlotScreen},
};

// --- Reading our own output ------------------------------------------------------------------

// The DCS of a picture: on a terminal after the cursor home, as the picture is the screen; with
// no terminal (a file) from the first byte, as each picture goes where the cursor is.
std::string DcsOf(const std::string& picture, const TerminalSize& terminal) {
    if (terminal.columns == 0) {
        EXPECT_EQ(picture.rfind("\x1bP", 0), 0u) << "the picture starts at the cursor";
        return picture;
    }
    EXPECT_EQ(picture.rfind("\x1b[H", 0), 0u) << "the picture starts at the top-left corner";
    return picture.substr(3);
}

// One colour's line in a band: its register and the sixel values of columns 0, 1, ...
struct ColorLine {
    int color = 0;
    // Repeats are already expanded, one entry for each column. Empty sixels at the end are not
    // sent, so the list may be shorter than the picture is wide.
    std::vector<int> sixels;
};

struct ParsedSixel {
    std::string error;  // empty when the string had the expected form
    int p1 = -1, p2 = -1, p3 = -1;
    int aspectNumerator = 0, aspectDenominator = 0, width = 0, height = 0;
    // Entry i here belongs to entry i of percent. A register defined twice appears twice, which
    // lets the test notice it.
    std::vector<int> definitions;  // registers in the order they are defined
    std::vector<Rgb> percent;      // their colours, in percent
    std::vector<std::vector<ColorLine>> bands;
};

// Moves at past the digits and returns false when there is none, with value then 0. Sixel lets a
// parameter be omitted; here that counts as an error.
bool ReadNumber(const std::string& text, size_t& at, int& value) {
    size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + text[at++] - '0';
    return at > start;
}

// Steps over c only when it is there. On a mismatch at stays put, so the error message names the
// offending byte.
bool Expect(const std::string& text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// The form this program writes: the DCS header, raster attributes, all colour definitions, then
// bands separated by '-', each a '$'-separated list of '#n' and sixels, then ST. Runs of four
// or more equal sixels must be repeats, and repeats must be of four or more.
ParsedSixel ParseSixel(const std::string& dcs) {
    ParsedSixel parsed;
    size_t at = 0;
    auto fail = [&](const char* what) {
        parsed.error = std::string(what) + " at byte " + std::to_string(at);
        return parsed;
    };
    if (dcs.rfind("\x1bP", 0) != 0) return fail("no DCS");
    at = 2;
    if (!ReadNumber(dcs, at, parsed.p1) || !Expect(dcs, at, ';') ||
        !ReadNumber(dcs, at, parsed.p2) || !Expect(dcs, at, ';') ||
        !ReadNumber(dcs, at, parsed.p3) || !Expect(dcs, at, 'q')) {
        return fail("bad header");
    }
    if (!Expect(dcs, at, '"') || !ReadNumber(dcs, at, parsed.aspectNumerator) ||
        !Expect(dcs, at, ';') || !ReadNumber(dcs, at, parsed.aspectDenominator) ||
        !Expect(dcs, at, ';') || !ReadNumber(dcs, at, parsed.width) || !Expect(dcs, at, ';') ||
        !ReadNumber(dcs, at, parsed.height)) {
        return fail("bad raster attributes");
    }
    // Definitions: '#n;2;r;g;b'. A '#n' without ';' is the first selection.
    while (at < dcs.size() && dcs[at] == '#') {
        size_t mark = at++;
        int color, space, r, g, b;
        if (!ReadNumber(dcs, at, color)) return fail("bad colour number");
        if (at >= dcs.size() || dcs[at] != ';') {
            at = mark;
            break;
        }
        ++at;
        // Colour space 2 is RGB in percent; the other one Sixel knows, 1 for HLS, is refused.
        if (!ReadNumber(dcs, at, space) || space != 2 || !Expect(dcs, at, ';') ||
            !ReadNumber(dcs, at, r) || !Expect(dcs, at, ';') || !ReadNumber(dcs, at, g) ||
            !Expect(dcs, at, ';') || !ReadNumber(dcs, at, b)) {
            return fail("bad colour definition");
        }
        parsed.definitions.push_back(color);
        parsed.percent.push_back(
            {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    }
    // Index of the ESC that begins ST. The size is tested before end is used, so a wrapped value
    // is not read.
    const size_t end = dcs.size() - 2;
    if (dcs.size() < 2 || dcs.compare(end, 2, "\x1b\\") != 0) return fail("no ST at the end");
    // The first ESC from here on must be that of ST; one found earlier would end the picture too
    // soon on a terminal.
    if (dcs.find('\x1b', at) != end) return fail("escape inside the data");
    // An all-black picture is a single empty sixel.
    if (dcs.compare(at, end - at, "?") == 0) return parsed;
    parsed.bands.emplace_back();
    while (at < end) {
        const char c = dcs[at];
        if (c == '-') {
            parsed.bands.emplace_back();
            ++at;
            continue;
        }
        // Taken anew on each pass, since emplace_back above may move the bands and leave an older
        // reference dangling.
        std::vector<ColorLine>& band = parsed.bands.back();
        if (c == '$') {
            if (band.empty()) return fail("'$' before any colour of the band");
            ++at;
            // The '#' is only looked at here; the next pass reads it and finds the '$' just before
            // it.
            if (at >= end || dcs[at] != '#') return fail("'$' not followed by a colour");
            continue;
        }
        if (c == '#') {
            // Without '$' the next colour would be drawn to the right of the previous one instead
            // of over the same columns. The first colour of a band needs none, as '-' already
            // returns to the left edge.
            if (!band.empty() && dcs[at - 1] != '$') return fail("colours not separated by '$'");
            ++at;
            ColorLine line;
            if (!ReadNumber(dcs, at, line.color)) return fail("bad selection");
            band.push_back(line);
            continue;
        }
        if (band.empty()) return fail("sixels before a colour");
        std::vector<int>& sixels = band.back().sixels;
        int count = 1;
        if (c == '!') {
            ++at;
            if (!ReadNumber(dcs, at, count)) return fail("bad repeat count");
            if (count < 4) return fail("repeat of fewer than 4");
        }
        // '?' to '~' stand for 0 to 63, one bit for each of six rows with the top row lowest. 'G'
        // is 8, so it sets row 3 alone.
        if (at >= end || dcs[at] < '?' || dcs[at] > '~') return fail("not a sixel");
        const int value = dcs[at] - '?';
        ++at;
        if (c != '!') {
            size_t same = 1;
            while (at < end && dcs[at] == dcs[at - 1]) ++same, ++at;
            if (same >= 4) return fail("a run of 4 or more written out");
            count = static_cast<int>(same);
        } else if (at < end && dcs[at] == dcs[at - 1]) {
            return fail("a repeat followed by the same sixel");
        }
        sixels.insert(sixels.end(), static_cast<size_t>(count), value);
    }
    return parsed;
}

// The colours other than black occurring in band b.
std::set<int> ColorsInBand(const Framebuffer& picture, int band) {
    // Black is left out because it is never sent as a line: pixels without a sixel already show
    // register 0.
    std::set<int> colors;
    for (int y = band * 6; y < std::min(band * 6 + 6, picture.height); ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != 0) colors.insert(picture.At(x, y));
        }
    }
    return colors;
}

int LastBandWithColor(const Framebuffer& picture) {
    // Stays -1 for an all-black picture, so that adding 1 gives the expected number of bands, 0.
    int last = -1;
    for (int band = 0; band * 6 < picture.height; ++band) {
        if (!ColorsInBand(picture, band).empty()) last = band;
    }
    return last;
}

TEST(SixelFormat, ExactBytesForSmallPictures) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::array<int, 3>> pixels;  // x, y, colour
        const char* expected;
    };
    // In the first case pixel (2,3) is row 3 of band 0, value 8, hence 'G' after two empty sixels,
    // too few for a repeat. Pixel (9,7) is row 1 of band 1, value 2, hence 'A' after "!9?". In
    // "runs", colour 12 stops at column 6, because the empty sixel in column 7 would be the last.
    const Case cases[] = {
        // Band 2 is black and last, so it is left out.
        {"two pixels",
         10,
         14,
         {{2, 3, 4}, {9, 7, 15}},
         "\x1bP0;0;0q\"1;1;10;14#0;2;0;0;0#4;2;67;0;0#15;2;100;100;100#4??G-#15!9?A\x1b\\"},
        {"black band between",
         4,
         18,
         {{0, 0, 1}, {3, 17, 2}},
         "\x1bP0;0;0q\"1;1;4;18#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0#1@--#2???_\x1b\\"},
        {"runs",
         8,
         1,
         {{0, 0, 9},
          {1, 0, 9},
          {2, 0, 9},
          {3, 0, 9},
          {4, 0, 12},
          {5, 0, 12},
          {6, 0, 12},
          {7, 0, 9}},
         "\x1bP0;0;0q\"1;1;8;1#0;2;0;0;0#9;2;33;33;100#12;2;100;33;33#9!4@???@$#12!4?@@@"
         "\x1b\\"},
        {"all black", 8, 8, {}, "\x1bP0;0;0q\"1;1;8;8#0;2;0;0;0?\x1b\\"},
    };
    for (const Case& c : cases) {
        Framebuffer picture = MakeFramebuffer(c.width, c.height);
        for (const auto& p : c.pixels) picture.Set(p[0], p[1], static_cast<uint8_t>(p[2]));
        EXPECT_EQ(EncodeSixel(picture), c.expected) << c.name;
    }
}

// For tmux, which draws the picture again itself: every register defined, in order, whether
// used or not, and the picture's data as it is.
TEST(SixelFormat, AllRegistersDefinedForAMultiplexerThatDrawsItAgain) {
    Framebuffer picture = MakeFramebuffer(10, 14);
    picture.Set(2, 3, 4);
    picture.Set(9, 7, 15);
    const std::string all = EncodeSixel(picture, SixelRegisters::All);
    std::string registers;
    for (int color = 0; color < 16; ++color) {
        const Rgb& rgb = palette[color];
        registers += "#" + std::to_string(color) + ";2;" +
                     std::to_string((rgb.red * 100 + 127) / 255) + ";" +
                     std::to_string((rgb.green * 100 + 127) / 255) + ";" +
                     std::to_string((rgb.blue * 100 + 127) / 255);
    }
    EXPECT_EQ(all, "\x1bP0;0;0q\"1;1;10;14" + registers + "#4??G-#15!9?A\x1b\\");
    EXPECT_EQ(all.find(";0;0;0;0"), std::string::npos);
}

// The rules of the form, checked on whole screens at the sizes the terminal gets.
TEST(SixelFormat, BandsCarryOnlyTheirColours) {
    const TerminalSize noTerminal{};
    const TerminalSize xterm{80, 24, 484, 316};
    for (const Screen& screen : screens) {
        for (const TerminalSize* terminal : {&noTerminal, &xterm}) {
            SCOPED_TRACE(testing::Message()
                         << screen.name << " in " << terminal->columns << "x" << terminal->rows);
            const Framebuffer full = screen.make();
            const PictureSize size = FitPicture(640, 480, *terminal, 6, 13, sixelMaxSide);
            const Framebuffer picture = ScalePicture(full, size);
            const std::string dcs =
                DcsOf(SixelPicture(full, *terminal, 6, 13, sixelMaxSide), *terminal);
            const ParsedSixel parsed = ParseSixel(dcs);
            ASSERT_EQ(parsed.error, "");

            // P2=0 keeps pixels without a sixel opaque: they show colour 0.
            EXPECT_EQ(parsed.p2, 0);
            EXPECT_EQ(parsed.aspectNumerator, 1);
            EXPECT_EQ(parsed.aspectDenominator, 1);
            EXPECT_EQ(parsed.width, size.width);
            EXPECT_EQ(parsed.height, size.height);

            std::set<int> used{0};
            for (uint8_t pixel : picture.pixels) used.insert(pixel);
            std::multiset<int> defined(parsed.definitions.begin(), parsed.definitions.end());
            EXPECT_EQ(defined, std::multiset<int>(used.begin(), used.end()))
                << "each colour of the picture, and black, defined exactly once";
            for (size_t i = 0; i < parsed.definitions.size(); ++i) {
                const Rgb& want = palette[parsed.definitions[i]];
                const Rgb& got = parsed.percent[i];
                EXPECT_EQ(got.red, (want.red * 100 + 127) / 255);
                EXPECT_EQ(got.green, (want.green * 100 + 127) / 255);
                EXPECT_EQ(got.blue, (want.blue * 100 + 127) / 255);
            }

            // Trailing black bands are left out, so the data never ends in '-'.
            ASSERT_EQ(static_cast<int>(parsed.bands.size()), LastBandWithColor(picture) + 1);
            EXPECT_NE(dcs[dcs.size() - 3], '-');
            for (int band = 0; band < static_cast<int>(parsed.bands.size()); ++band) {
                const std::set<int> want = ColorsInBand(picture, band);
                std::multiset<int> got;
                for (const ColorLine& line : parsed.bands[band]) got.insert(line.color);
                ASSERT_EQ(got, std::multiset<int>(want.begin(), want.end()))
                    << "band " << band << (want.empty() ? " should be a bare '-'" : "");
                for (const ColorLine& line : parsed.bands[band]) {
                    ASSERT_LE(static_cast<int>(line.sixels.size()), picture.width);
                    for (int x = 0; x < picture.width; ++x) {
                        int bits = 0;
                        for (int row = 0; row < 6 && band * 6 + row < picture.height; ++row) {
                            if (picture.At(x, band * 6 + row) == line.color) bits |= 1 << row;
                        }
                        const int sent =
                            x < static_cast<int>(line.sixels.size()) ? line.sixels[x] : 0;
                        ASSERT_EQ(sent, bits)
                            << "band " << band << " colour " << line.color << " column " << x;
                    }
                    ASSERT_FALSE(line.sixels.empty());
                    ASSERT_NE(line.sixels.back(), 0) << "trailing empty sixels are left out";
                }
            }
        }
    }
}

TEST(SixelPicture, StartsAtHomeAndFitsAnXtermWindow) {
    // 80x24 cells of 6x13 offer 480x299 pixels above the last row.
    const std::string picture = SixelPicture(PlotScreen(), {80, 24, 484, 316}, 6, 13, sixelMaxSide);
    const ParsedSixel parsed = ParseSixel(DcsOf(picture, {80, 24, 484, 316}));
    ASSERT_EQ(parsed.error, "");
    EXPECT_LE(parsed.width, 480);
    EXPECT_LE(parsed.height, 299);
    EXPECT_NEAR(parsed.width * 3.0, parsed.height * 4.0, 4.0);
}

// --- Decoded by libsixel ---------------------------------------------------------------------

#ifdef KRIVKA_HAVE_LIBSIXEL

// Pixel by pixel as a terminal shows it: libsixel leaves pixels no sixel touched at index 255,
// where the terminal shows colour register 0 because P2 is 0.
std::string CompareDecoded(const std::string& dcs, const Framebuffer& picture) {
    unsigned char* pixels = nullptr;
    unsigned char* colors = nullptr;
    int width = 0, height = 0, count = 0;
    // A copy, since the decoder takes a pointer to bytes that are not const.
    std::string bytes = dcs;
    SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &pixels, &width, &height,
                                          &colors, &count, nullptr);
    if (SIXEL_FAILED(status)) return "libsixel could not decode it";
    std::string problem;
    // A problem set here keeps the loop below from starting, so At is not called outside the
    // picture.
    if (width != picture.width || height != picture.height) {
        problem = "decoded " + std::to_string(width) + "x" + std::to_string(height);
    }
    long mismatches = 0;
    for (int y = 0; y < height && problem.empty(); ++y) {
        for (int x = 0; x < width; ++x) {
            int index = pixels[static_cast<size_t>(y) * width + x];
            if (index >= count) index = 0;
            const unsigned char* got = &colors[3 * index];
            // 170 is sent as 67 percent, which is 170.85 of 255; 85 is sent as 33 percent, which
            // is 84.15.
            const Rgb& want = palette[picture.At(x, y)];
            // Percent and back may be off by one.
            if (std::abs(got[0] - want.red) > 1 || std::abs(got[1] - want.green) > 1 ||
                std::abs(got[2] - want.blue) > 1) {
                if (mismatches++ == 0) {
                    problem = "first at " + std::to_string(x) + "," + std::to_string(y) +
                              ": colour " + std::to_string(picture.At(x, y)) + " decoded as " +
                              std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                              std::to_string(got[2]);
                }
            }
        }
    }
    if (mismatches > 0) problem = std::to_string(mismatches) + " pixels differ, " + problem;
    // No allocator was passed to the decoder, so both buffers come from malloc and are the
    // caller's to free.
    free(pixels);
    free(colors);
    return problem;
}

#endif

TEST(SixelDecoded, EqualsTheScreenPixelForPixel) {
#ifndef KRIVKA_HAVE_LIBSIXEL
    GTEST_SKIP() << "needs Debian's package libsixel-dev";
#else
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const Framebuffer full = screen.make();
        // Factor 1: no terminal.
        EXPECT_EQ(CompareDecoded(DcsOf(SixelPicture(full, {}, 10, 20, sixelMaxSide), {}), full),
                  "");
        // Factor 2.
        const Framebuffer doubled = ScalePicture(full, {1280, 960});
        EXPECT_EQ(CompareDecoded(EncodeSixel(doubled), doubled), "");
        // Reduced into an 80x24 xterm; the last band is five rows high.
        const Framebuffer reduced = ScalePicture(full, {399, 299});
        EXPECT_EQ(CompareDecoded(DcsOf(SixelPicture(full, {80, 24, 484, 316}, 6, 13, sixelMaxSide),
                                       {80, 24, 484, 316}),
                                 reduced),
                  "");
    }
#endif
}

}  // namespace

namespace {

// Reduced, the texts are written in the full font after the lines; one that crowds a text
// written before it is left out. At factor 1 the picture is the screen as drawn.
TEST(SixelDecoded, ReducedWritesTheTextsThatDoNotCrowdAtFullSize) {
    if (!CanDecodeSixel()) GTEST_SKIP() << "needs Debian's package libsixel-dev";
    const DrawnGraph graph = CrowdedTexts();
    Framebuffer shown;
    ASSERT_EQ(DecodeSixelPicture(
                  SixelPicture(graph.Layers(), {80, 24, 484, 316}, 6, 13, sixelMaxSide), shown),
              "");
    ASSERT_EQ(shown.width, 399);
    std::string problem;
    EXPECT_EQ(ReducedTextsShown(shown, graph, problem), "abc ghi def");
    EXPECT_EQ(problem, "");
    ASSERT_EQ(DecodeSixelPicture(SixelPicture(graph.Layers(), {}, 6, 13, sixelMaxSide), shown), "");
    EXPECT_EQ(shown.pixels, graph.pixels.pixels);
}

}  // namespace
