// Tests of the kitty picture: its commands, chunks and PNG.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/pictures/base64.h"
#include "platform/pictures/kitty_picture.h"
#include "platform/pictures/picture_size.h"
#include "platform/pictures/png_encoder.h"
#include "plot/plot.h"
#include "tests/support/drawn_graph.h"
#include "tests/support/kitty_decode.h"
#include "tests/support/scripted_terminal.h"

namespace {

// --- Screens -------------------------------------------------------------------------------

// Noise in all 16 colours: it hardly compresses, so the picture needs many chunks.
Framebuffer NoiseScreen() {
    Framebuffer screen = MakeFramebuffer(640, 480);
    // The fixed seed gives the same noise on every call and every run, so a failing pixel can be
    // found again.
    std::mt19937 random(7);
    for (uint8_t& pixel : screen.pixels) pixel = static_cast<uint8_t>(random() % 16);
    return screen;
}

// Axes, ticks and a curve in a few colours on black, as a plot is.
Framebuffer PlotScreen() {
    Framebuffer screen = MakeFramebuffer(640, 480);
    for (int x = 0; x < 640; ++x) screen.Set(x, 240, 15);
    for (int y = 0; y < 480; ++y) screen.Set(320, y, 15);
    for (int x = 0; x < 640; x += 40) {
        for (int y = 236; y <= 244; ++y) screen.Set(x, y, 7);
    }
    for (int x = 0; x < 640; ++x) {
        // The curve swings 180 rows about the axis at row 240, so it stays within rows 60 to 420.
        // At x = 63 the sine is almost 1 and y is 60. It is drawn after the axes and so covers
        // them where they cross.
        const int y = 240 - static_cast<int>(std::lround(180 * std::sin(x / 40.0)));
        screen.Set(x, y, 10);
        screen.Set(x, std::min(479, y + 1), 2);
    }
    return screen;
}

// Gives "" when the two are equal and otherwise tells the first difference, so a test that expects
// "" prints where the picture went wrong. The framebuffer holds colour numbers and the decoded PNG
// holds RGB, so each number goes through the palette first. The sizes are compared before any
// pixel, because one index is used for both.
std::string ComparePixels(const DecodedPng& image, const Framebuffer& picture) {
    if (image.width != picture.width || image.height != picture.height) {
        return "PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height);
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& got = image.pixels[static_cast<size_t>(y) * picture.width + x];
            const Rgb& want = palette[picture.At(x, y)];
            if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
            }
        }
    }
    return "";
}

// --- Tests -----------------------------------------------------------------------------------

TEST(KittyBase64, EncodesTheStandardVectors) {
    // Lengths 0 to 6 cover each remainder of a division by 3: one byte left over ends in "==", two
    // end in "=", and none needs padding.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Base64Encode(plain), encoded) << plain;

    // Every byte value, zero included, must survive the round trip. The 100 bytes added make 356,
    // which leaves 2 after division by 3, so the long text ends in padding as well.
    std::string everyByte;
    for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
    everyByte += everyByte.substr(0, 100);
    std::string back;
    ASSERT_TRUE(DecodeBase64(Base64Encode(everyByte), back));
    EXPECT_EQ(back, everyByte);
}

// One or two colours fit in 1 bit a pixel, three or four in 2, and five need 4. The colour numbers
// themselves may be high, as in {0, 15}, so the depth has to follow how many colours there are and
// not the largest number.
TEST(PngEncoder, UsesTheFewestBitsForTheColoursUsed) {
    struct Case {
        std::vector<uint8_t> colors;
        int depth;
    };
    const Case cases[] = {
        {{0}, 1}, {{0, 15}, 1}, {{0, 7, 15}, 2}, {{3, 9, 12, 14}, 2}, {{0, 1, 7, 8, 15}, 4}};
    std::mt19937 random(5);
    for (const Case& c : cases) {
        // At 1, 2 and 4 bits a pixel, 13 pixels take 13, 26 and 52 bits, none of them whole bytes.
        Framebuffer picture = MakeFramebuffer(13, 7);  // rows that end inside a byte
        for (uint8_t& pixel : picture.pixels) pixel = c.colors[random() % c.colors.size()];
        // Puts each colour in the first row at least once. The random fill alone could miss one,
        // and the picture would then rightly get a smaller depth than the case expects.
        for (size_t i = 0; i < c.colors.size(); ++i) picture.pixels[i] = c.colors[i];
        const std::string png = EncodePng(picture);
        // The PNG signature takes 8 bytes and the IHDR chunk 25, together 33. The bit depth
        // follows the signature, the chunk's length and type, and the width and height, 4 bytes
        // each: 8 + 4 + 4 + 4 + 4 = 24.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(static_cast<uint8_t>(png[24]), c.depth) << c.colors.size() << " colours";
        DecodedPng image;
        ASSERT_EQ(DecodePng(png, image), "");
        EXPECT_EQ(ComparePixels(image, picture), "") << c.colors.size() << " colours";
    }
}

TEST(PngEncoder, OddAndSmallSizesDecodeExactly) {
    // A single pixel is the smallest picture there is. A row of 641 pixels at 4 bits ends in the
    // middle of its 321st byte.
    const int sizes[][2] = {{1, 1}, {3, 2}, {17, 5}, {641, 3}};
    std::mt19937 random(99);
    for (const auto& size : sizes) {
        Framebuffer picture = MakeFramebuffer(size[0], size[1]);
        for (uint8_t& pixel : picture.pixels) pixel = static_cast<uint8_t>(random() % 16);
        DecodedPng image;
        ASSERT_EQ(DecodePng(EncodePng(picture), image), "") << size[0] << "x" << size[1];
        EXPECT_EQ(ComparePixels(image, picture), "") << size[0] << "x" << size[1];
    }
}

TEST(KittyPicture, ChunksAreMarkedAndAtMost4096Bytes) {
    for (auto make : {NoiseScreen, PlotScreen}) {
        std::string error;
        const std::vector<Command> commands =
            ReadCommands(KittyPicture(make(), {200, 60, 2000, 1200}, 10, 20), error);
        ASSERT_EQ(error, "");
        ASSERT_FALSE(commands.empty());
        const Command& first = commands.front();
        // In the kitty protocol a=T sends and shows the picture at once, and f=100 says that the
        // data is a PNG.
        EXPECT_EQ(first.Key("a"), "T");
        EXPECT_EQ(first.Key("f"), "100");
        EXPECT_EQ(first.Key("C"), "1") << "the cursor stays, so nothing scrolls";
        // atoll gives 0 for text that is not a number, so this asks for a real id, which a later
        // deletion needs to name the picture.
        EXPECT_GT(std::atoll(first.Key("i").c_str()), 0);
        for (size_t i = 0; i < commands.size(); ++i) {
            const Command& command = commands[i];
            const bool last = i + 1 == commands.size();
            SCOPED_TRACE(testing::Message() << "chunk " << i << " of " << commands.size());
            EXPECT_EQ(command.Key("q"), "2") << "no reply may reach the keyboard input";
            // m=1 says that more chunks follow and m=0 closes the picture.
            EXPECT_EQ(command.Key("m"), last ? "0" : "1");
            EXPECT_LE(command.payload.size(), 4096u);
            // Base64 turns 3 bytes into 4 characters, so a chunk cut at a multiple of 4 never
            // splits a group. Only the last chunk is free of this rule here.
            if (!last) {
                EXPECT_EQ(command.payload.size() % 4, 0u);
            }
            if (i > 0) {
                EXPECT_EQ(command.keys.size(), 2u) << "later chunks carry only q and m";
            }
        }
    }
    // At 4 bits a pixel 640x480 takes 153600 bytes, about 204800 characters of base64 or 50 full
    // chunks. The bound of 10 is loose, but it proves that the checks above met chunks in the
    // middle.
    std::string error;
    EXPECT_GT(ReadCommands(KittyPicture(NoiseScreen(), {}, 10, 20), error).size(), 10u)
        << "noise needs many chunks";
}

TEST(KittyPicture, PngEqualsTheScreenPixelForPixel) {
    struct Case {
        const char* name;
        TerminalSize terminal;
        int cellWidth, cellHeight;
        PictureSize size;
    };
    const Case cases[] = {
        {"no terminal", {}, 10, 20, {640, 480}},
        {"factor 2", {200, 60, 2000, 1200}, 10, 20, {1280, 960}},
        {"reduced into 80x24", {80, 24, 484, 316}, 6, 13, {399, 299}},
    };
    for (auto make : {NoiseScreen, PlotScreen}) {
        const Framebuffer screen = make();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string picture = KittyPicture(screen, c.terminal, c.cellWidth, c.cellHeight);
            // A terminal's picture is the screen, from its top-left corner, and keeps the cursor;
            // with no terminal (a file) each picture goes where the cursor is and moves it past.
            const bool onTerminal = c.terminal.columns > 0;
            if (onTerminal) {
                ASSERT_EQ(picture.rfind("\x1b[H", 0), 0u) << "placed at the top-left corner";
            } else {
                ASSERT_EQ(picture.rfind("\x1b_G", 0), 0u) << "placed at the cursor";
            }
            std::string error;
            const std::vector<Command> commands = ReadCommands(picture, error);
            ASSERT_EQ(error, "");
            EXPECT_EQ(commands.front().Key("C"), onTerminal ? "1" : "0");
            std::string payload;
            for (const Command& command : commands) payload += command.payload;
            std::string png;
            ASSERT_TRUE(DecodeBase64(payload, png));
            DecodedPng image;
            ASSERT_EQ(DecodePng(png, image), "");
            EXPECT_EQ(ComparePixels(image, ScalePicture(screen, c.size)), "");
        }
    }
}

// The picture on a terminal, which the next one replaces and the graph's end deletes.
TEST(KittyDelete, RemovesThePictureById) {
    std::string error;
    const std::vector<Command> shown =
        ReadCommands(KittyPicture(PlotScreen(), {200, 60, 2000, 1200}, 10, 20), error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(shown.empty());
    const std::string removal = KittyDelete();
    const std::vector<Command> deleted = ReadCommands(removal, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(deleted.size(), 1u);
    const std::map<std::string, std::string> want{
        {"a", "d"}, {"d", "i"}, {"i", shown.front().Key("i")}, {"q", "2"}};
    EXPECT_EQ(deleted.front().keys, want);
    EXPECT_EQ(deleted.front().payload, "");
    EXPECT_EQ(removal.find(';'), std::string::npos) << "a deletion carries no payload";
}

}  // namespace

namespace {

TEST(KittyPicture, ReducedWritesTheTextsThatDoNotCrowdAtFullSize) {
    const DrawnGraph graph = CrowdedTexts();
    Framebuffer shown;
    ASSERT_EQ(DecodeKittyPicture(KittyPicture(graph.Layers(), {80, 24, 484, 316}, 6, 13), shown),
              "");
    ASSERT_EQ(shown.width, 399);
    std::string problem;
    EXPECT_EQ(ReducedTextsShown(shown, graph, problem), "abc ghi def");
    EXPECT_EQ(problem, "");
    // Without a window nothing is reduced, so the layers must give back the drawn screen exactly,
    // with the crowded texts still in it.
    ASSERT_EQ(DecodeKittyPicture(KittyPicture(graph.Layers(), {}, 6, 13), shown), "");
    EXPECT_EQ(shown.pixels, graph.pixels.pixels);
}

class KittyGraph : public testing::Test {
  protected:
    KittyGraph() : scope(terminal) {
        terminal.environment["KRIVKA_DISPLAY"] = "kitty";
        terminal.Type(" ");
        zoom = 16;
    }
    // The picture shown for the formula in the window.
    std::string Show(const char* formulaText, TerminalSize size, Framebuffer& shown) {
        std::strcpy(formula.text, formulaText);
        PlotFormula();
        terminal.size = size;
        ShowGraph();
        // From the first command to the end of the last chunk, without what comes after.
        const size_t start = terminal.output.find("\x1b_Ga=T");
        const size_t last = terminal.output.find("m=0;", start);
        if (start == std::string::npos || last == std::string::npos) return "no picture";
        const size_t end = terminal.output.find("\x1b\\", last) + 2;
        return DecodeKittyPicture(terminal.output.substr(start, end - start), shown);
    }

    // The scope is built from the terminal, so the terminal must be declared first; it is then
    // also destroyed last.
    ScriptedTerminal terminal;
    ScriptedTerminalScope scope;
};

// Reduced to 399x299 the texts are written in the full font, the 0 and the axes' names first,
// and those that would crowd a text before them or lie half beyond the edge are left out.
TEST_F(KittyGraph, ReducedIntoAnEightyByTwentyFourWindowKeepsItsLabelsReadable) {
    Framebuffer shown;
    ASSERT_EQ(Show("sin(x)", {80, 24, 484, 316}, shown), "");
    ASSERT_EQ(shown.width, 399);
    ASSERT_EQ(shown.height, 299);
    std::string problem;
    // At zoom 16 the x ticks stand 40 pixels apart, which 399/640 reduces to about 25. A label of
    // three characters is 24 wide and one of four is 32, so only every second x label stays on
    // each side of the 0.
    EXPECT_EQ(ReducedTextsShown(shown, DrawGraph("sin(x)", 16), problem),
              "-2.5 1.9 -1.9 5.0 3.8 -3.8 -7.5 5.6 -5.6 10.0 7.5 -7.5 -12.5 9.4 -9.4 15.0 11.3 "
              "-11.3 -17.5 13.1 -13.1 0 y x");
    EXPECT_EQ(problem, "");
}

// kitty's 40x12 window of 9x20 cells reduces the graph to 294x220. Each label is shown whole or
// not at all (cut at the right edge, 17.5 read "17."), and each tick label stands on its tick's
// scaled place as it does at the screen's size: an x label centred under it, a y label centred
// beside it, and both as far from the axis as the reduced ticks reach or further.
TEST_F(KittyGraph, ReducedIntoAFortyByTwelveWindowShowsWholeLabelsOnTheirTicks) {
    Framebuffer shown;
    ASSERT_EQ(Show("x^2-3*x", {40, 12, 361, 241}, shown), "");
    ASSERT_EQ(shown.width, 294);
    ASSERT_EQ(shown.height, 220);
    const DrawnGraph graph = DrawGraph("x^2-3*x", 16);
    std::string problem;
    std::vector<TextPlace> places;
    EXPECT_EQ(ReducedTextsShown(shown, graph, problem, &places),
              "-2.5 1.9 5.0 3.8 -3.8 -7.5 5.6 -5.6 10.0 7.5 -7.5 9.4 -9.4 15.0 -15.0 11.3 -11.3 "
              "13.1 -13.1 0 y x");
    EXPECT_EQ(problem, "");
    int xLabels = 0, yLabels = 0;
    for (const TextPlace& place : places) {
        // The font has 8 pixels a character. Labels of the x axis start 6 below its row 240, and
        // those of the y axis 6 right of its column 320, which is how the branches tell them
        // apart. The 0 and the axes' names are not measured.
        const int width = static_cast<int>(place.text.text.size()) * 8;
        if (place.text.y == 246 && place.text.text != "0") {
            ++xLabels;
            // A text of three characters starting at 388 has its centre at 400, and its tick is at
            // 400 * 294 / 640 = 183. The check allows one pixel for rounding.
            const int tick = (place.text.x + width / 2) * 294 / 640;
            EXPECT_LE(std::abs(place.left + width / 2 - tick), 1) << place.text.text;
            EXPECT_GE(place.top, 240 * 220 / 480 + 2) << place.text.text;
        } else if (place.text.x == 326 && place.text.text != "0") {
            ++yLabels;
            const int tick = (place.text.y + 4) * 220 / 480;
            EXPECT_LE(std::abs(place.top + 4 - tick), 1) << place.text.text;
            EXPECT_GE(place.left, 320 * 294 / 640 + 2) << place.text.text;
        }
    }
    // Without these bounds the loop would also pass if it had recognised no label at all.
    EXPECT_GE(xLabels, 6);
    EXPECT_GE(yLabels, 12);
}

// Enlarged by 2, 3 and 4, the PNG written from the screen decodes to every pixel of the screen
// repeated, for a graph and for noise in all 16 colours, which leaves no row like the one above.
TEST(KittyPicture, EnlargedDecodesToTheScreenRepeated) {
    struct Case {
        int columns, rows, factor;
    };
    // The windows give no size in pixels, so it has to come from the cells of 10x20: 200x80 cells
    // make 2000x1600, which holds 1920x1440 but not four times the screen.
    const Case cases[] = {{200, 60, 2}, {200, 80, 3}, {260, 98, 4}};
    const Framebuffer screens[] = {DrawGraph("tan x", 16).pixels, NoiseScreen()};
    for (const Framebuffer& screen : screens) {
        for (const Case& c : cases) {
            Framebuffer shown;
            ASSERT_EQ(
                DecodeKittyPicture(KittyPicture(screen, {c.columns, c.rows, 0, 0}, 10, 20), shown),
                "")
                << "factor " << c.factor;
            ASSERT_EQ(shown.width, 640 * c.factor);
            ASSERT_EQ(shown.height, 480 * c.factor);
            // Counting the wrong pixels gives one message for a picture instead of one for each
            // pixel.
            long wrong = 0;
            for (int y = 0; y < shown.height; ++y) {
                for (int x = 0; x < shown.width; ++x) {
                    wrong += shown.At(x, y) != screen.At(x / c.factor, y / c.factor);
                }
            }
            EXPECT_EQ(wrong, 0) << "factor " << c.factor;
        }
    }
}

// Enlarged, the curve still covers the label it was drawn over: the graph of 15 makes the top
// two rows of the doubled picture white from edge to edge.
TEST_F(KittyGraph, EnlargedShowsTheCurveOverTheLabels) {
    Framebuffer shown;
    ASSERT_EQ(Show("15", {200, 60, 2000, 1200}, shown), "");
    ASSERT_EQ(shown.width, 1280);
    const DrawnGraph graph = DrawGraph("15", 16);
    EXPECT_EQ(shown.pixels, ScalePicture(graph.pixels, {1280, 960}).pixels);
    // At zoom 16 the value 15 lies 240 pixels above the axis, in row 0, which doubles to rows 0
    // and 1. The label 15.0 starts at column 326, so its 32 pixels double to columns 652 to 715,
    // and its part below the curve lies in rows 2 to 7. These counts show that the curve and the
    // label really do meet.
    int white = 0, labelBelow = 0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 1280; ++x) white += shown.At(x, y) == 15;
    }
    for (int y = 2; y <= 7; ++y) {
        for (int x = 652; x < 716; ++x) labelBelow += shown.At(x, y) == 7;
    }
    EXPECT_EQ(white, 2 * 1280);
    EXPECT_GT(labelBelow, 40);
}

}  // namespace
