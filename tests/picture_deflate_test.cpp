// Tests of the deflate of a picture's rows: zlib inflates its stream back to the very bytes, on
// rows made to reach each way it finds a match and each edge of its ranges.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/pictures/deflate_stream.h"
#include "platform/pictures/picture_deflate.h"

namespace {

// The bytes zlib inflates from the stream, which must be exactly expectedSize of them; an
// empty vector when the stream is not sound (checksum included).
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t expectedSize) {
    std::vector<uint8_t> bytes(expectedSize + 1);
    uLongf size = bytes.size();
    if (uncompress(bytes.data(), &size, stream.data(), stream.size()) != Z_OK ||
        size != expectedSize)
        return {};
    bytes.resize(size);
    return bytes;
}

struct Rows {
    std::string name;
    size_t rowBytes;
    int rowCount;
    std::vector<uint8_t> bytes;
};

// A black screen of rows of 161 bytes with a filter byte 0 each, as a 640-pixel row at two bits.
Rows BlackRows(const std::string& name, size_t rowBytes = 161, int rowCount = 480) {
    return {name, rowBytes, rowCount, std::vector<uint8_t>(rowBytes * rowCount, 0)};
}

std::vector<Rows> TheRows() {
    std::vector<Rows> all;
    all.push_back(BlackRows("black"));
    all.push_back(BlackRows("one byte", 1, 1));
    all.push_back(BlackRows("three bytes", 3, 1));
    {
        Rows rows = BlackRows("lit", 5, 1);
        rows.bytes = {0, 7, 7, 7, 7};
        all.push_back(rows);
    }
    {
        // A vertical axis and a slanting line: the row above, and a few rows up and aside.
        Rows rows = BlackRows("axis and slant");
        for (int y = 0; y < rows.rowCount; ++y) {
            rows.bytes[y * rows.rowBytes + 81] = 0x40;
            rows.bytes[y * rows.rowBytes + 1 + (y / 4) % 160] |=
                static_cast<uint8_t>(0xC0 >> (y % 4 * 2));
        }
        all.push_back(rows);
    }
    {
        // Digits: the same few patterns along a row and many rows apart, beyond the window too.
        Rows rows = BlackRows("labels");
        const uint8_t glyphs[3][4] = {
            {0x3C, 0x42, 0x42, 0x3C}, {0x08, 0x18, 0x08, 0x1C}, {0x7E, 0x02, 0x3C, 0x40}};
        for (int y = 0; y < rows.rowCount; ++y) {
            for (int x = 1; x + 2 < 161; x += 9) {
                rows.bytes[y * rows.rowBytes + x] = glyphs[(x + y / 30) % 3][y % 4];
                rows.bytes[y * rows.rowBytes + x + 1] = glyphs[(x * 7) % 3][(y + 1) % 4];
            }
        }
        all.push_back(rows);
    }
    {
        // A horizontal line: a run of a byte that is not zero, longer than a match.
        Rows rows = BlackRows("horizontal line");
        for (size_t x = 1; x < rows.rowBytes; ++x) rows.bytes[240 * rows.rowBytes + x] = 0x55;
        all.push_back(rows);
    }
    {
        std::mt19937 random(3);
        Rows rows = BlackRows("noise", 161, 480);
        for (uint8_t& byte : rows.bytes) byte = static_cast<uint8_t>(random());
        all.push_back(rows);
        // Mostly zeros, in runs of every length.
        Rows sparse = BlackRows("sparse noise", 161, 480);
        for (uint8_t& byte : sparse.bytes)
            byte = random() % 9 == 0 ? static_cast<uint8_t>(random() % 4) : 0;
        all.push_back(sparse);
    }
    {
        // A short string found twice back by its hash, the last copy ending the picture: the
        // search must stop at the end of the picture once the first place found reaches it.
        std::mt19937 random(5);
        std::vector<uint8_t> string(6), other(70);
        for (uint8_t& byte : string) byte = static_cast<uint8_t>(random() | 1);
        for (uint8_t& byte : other) byte = static_cast<uint8_t>(random() | 1);
        Rows rows{"a copy that ends the picture", 0, 1, {}};
        for (int copy = 0; copy < 3; ++copy) {
            rows.bytes.insert(rows.bytes.end(), string.begin(), string.end());
            if (copy < 2)
                rows.bytes.insert(rows.bytes.end(), other.begin() + 40 * copy,
                                  other.begin() + 40 + 30 * copy);
        }
        rows.rowBytes = rows.bytes.size();
        all.push_back(rows);
    }
    {
        // Rows longer than the window: the row above is out of reach.
        Rows rows = BlackRows("wide", 40000, 3);
        for (int y = 0; y < rows.rowCount; ++y) rows.bytes[y * rows.rowBytes + 20000] = 9;
        all.push_back(rows);
    }
    return all;
}

TEST(PictureDeflate, InflatesBackToTheRows) {
    for (const Rows& rows : TheRows()) {
        std::vector<uint8_t> stream;
        ASSERT_TRUE(DeflatePictureRows(rows.bytes.data(), rows.rowBytes, rows.rowCount, stream))
            << rows.name;
        EXPECT_EQ(Inflated(stream, rows.bytes.size()), rows.bytes) << rows.name;
    }
}

TEST(PictureDeflate, ShrinksWhatRepeats) {
    for (const Rows& rows : TheRows()) {
        if (rows.name != "black" && rows.name != "axis and slant" && rows.name != "labels")
            continue;
        std::vector<uint8_t> stream;
        ASSERT_TRUE(DeflatePictureRows(rows.bytes.data(), rows.rowBytes, rows.rowCount, stream));
        EXPECT_LT(stream.size(), rows.bytes.size() / 20) << rows.name;
    }
}

TEST(PictureDeflate, RefusesNoRows) {
    std::vector<uint8_t> stream{1, 2, 3};
    const uint8_t byte = 0;
    EXPECT_FALSE(DeflatePictureRows(nullptr, 1, 1, stream));
    EXPECT_FALSE(DeflatePictureRows(&byte, 0, 1, stream));
    EXPECT_FALSE(DeflatePictureRows(&byte, 1, 0, stream));
    EXPECT_TRUE(stream.empty());
}

TEST(DeflateStream, Adler32IsZlibs) {
    std::mt19937 random(17);
    // Past the bytes after which the sums are reduced, with runs of zeros of every length.
    for (size_t size : {0, 1, 7, 8, 9, 5551, 5552, 5553, 100000}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) byte = random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0;
        const uLong zlib = adler32(adler32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(size));
        EXPECT_EQ(Adler32(bytes.data(), size), zlib) << size << " bytes";
        std::vector<uint8_t> full(size, 0xFF);
        EXPECT_EQ(Adler32(full.data(), size),
                  adler32(adler32(0L, Z_NULL, 0), full.data(), static_cast<uInt>(size)))
            << size << " bytes of 0xFF";
    }
}

}  // namespace
