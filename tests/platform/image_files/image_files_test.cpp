// Image files: the PNG decodes (chunk CRCs, zlib stream, rows) to the
// image's pixels, with or without alpha; the PPM holds them byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "image_files/image_files.h"
#include "scenario_harness.h"

using namespace plat;
using namespace plat::image_files;

namespace {

// Encodes a small picture and takes the bytes apart again without the encoder's help: the PNG
// through a chunk walk and zlib, the PPM by offset, and then both as files on disk. The sample
// makes mistakes visible: red grows by 50 per column, green by 100 per row, and blue is their
// indices' sum, so swapped channels or exchanged axes give other numbers. The largest value is
// 200, so no channel spills into its neighbour.
Image sampleImage() {
    Image img;
    img.width = 5;
    img.height = 3;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 50) << 16 |
                                 static_cast<std::uint32_t>(y * 100) << 8 | static_cast<std::uint32_t>(x + y));
    return img;
}

// PNG stores its numbers high byte first. The bytes are widened to unsigned before the shift,
// since a byte of 0x80 or more shifted by 24 would not fit a signed int. The caller must have four
// bytes to read.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A screenshot drops alpha (RGB); an icon keeps it, straight (RGBA).
TEST(ImageFiles, PngDecodesToTheImage) {
    struct Case {
        Alpha alpha;
        std::uint8_t colourType;
        std::size_t channels;
    };
    for (Case c : {Case{Alpha::Drop, 2, 3}, Case{Alpha::Keep, 6, 4}}) {
        SCOPED_TRACE(c.channels);
        Image img = sampleImage();
        // Gives the 15 pixels alphas from 0 to 238. Pixel 1 gets alpha 17 and red 50, and the file
        // must still say 50; multiplied by its alpha it would be about 3.
        for (std::size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = (img.pixels[i] & 0xFFFFFFu) | static_cast<std::uint32_t>(i * 17) << 24;
        std::vector<std::uint8_t> png = encodePng(img, c.alpha);
        const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GT(png.size(), 8u);
        ASSERT_TRUE(std::equal(signature, signature + 8, png.begin()));

        std::vector<std::string> types;
        std::vector<std::uint8_t> header, idat;
        // A chunk is a 4 byte length, a 4 byte type, the data and a 4 byte CRC, so it takes 12
        // bytes plus its data. The 13 byte header chunk at 8 leads to the next one at 33.
        for (std::size_t at = 8; at + 12 <= png.size();) {
            std::uint32_t length = be32(&png[at]);
            ASSERT_LE(at + 12 + length, png.size());
            std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
            // The CRC covers the type and the data but not the length, hence the start at 4 and
            // the 4 extra bytes.
            uLong crc = crc32(0L, &png[at + 4], 4 + length);
            EXPECT_EQ(be32(&png[at + 8 + length]), crc) << type;
            std::vector<std::uint8_t> data(png.begin() + static_cast<long>(at) + 8,
                                           png.begin() + static_cast<long>(at + 8 + length));
            if (type == "IHDR") header = data;
            if (type == "IDAT") idat.insert(idat.end(), data.begin(), data.end());
            types.push_back(type);
            at += 12 + length;
        }
        EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        ASSERT_EQ(header.size(), 13u);
        EXPECT_EQ(be32(&header[0]), 5u);
        EXPECT_EQ(be32(&header[4]), 3u);
        EXPECT_EQ(header[8], 8);  // bit depth
        EXPECT_EQ(header[9], c.colourType);

        // Each row has one filter byte ahead of its pixels: 16 bytes for RGB, 21 with alpha.
        const std::size_t stride = 1 + 5 * c.channels;
        std::vector<std::uint8_t> raw(3 * stride);
        uLongf rawSize = raw.size();
        // The size goes in as the room available and comes back as the bytes written. Too much
        // data makes the call fail, and too little is caught by the next check.
        ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
        ASSERT_EQ(rawSize, raw.size());
        for (int y = 0; y < 3; ++y) {
            const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * stride];
            // Filter 0 stores the bytes as they are, which lets the loop below compare them
            // without undoing anything.
            EXPECT_EQ(row[0], 0) << "filter type of row " << y;
            for (int x = 0; x < 5; ++x) {
                std::uint32_t p = img.pixels[static_cast<std::size_t>(y) * 5 + x];
                const std::uint8_t* px = row + 1 + c.channels * static_cast<std::size_t>(x);
                EXPECT_EQ(px[0], (p >> 16) & 0xFF);
                EXPECT_EQ(px[1], (p >> 8) & 0xFF);
                EXPECT_EQ(px[2], p & 0xFF);
                if (c.channels == 4) {
                    EXPECT_EQ(px[3], p >> 24);
                }
            }
        }
    }
}

TEST(ImageFiles, PpmIsHeaderAndRgbBytes) {
    Image img = sampleImage();
    std::vector<std::uint8_t> ppm = encodePpm(img);
    std::string header = "P6\n5 3\n255\n";
    ASSERT_EQ(ppm.size(), header.size() + 45);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(header.size())), header);
    // Pixel (2, 1) is number 1 * 5 + 2 = 7, at three bytes a pixel.
    EXPECT_EQ(ppm[header.size() + 3 * 7 + 0], 100);  // pixel (2, 1): red 2 * 50
    EXPECT_EQ(ppm[header.size() + 3 * 7 + 1], 100);  // green 1 * 100
    EXPECT_EQ(ppm[header.size() + 3 * 7 + 2], 3);    // blue 2 + 1
}

TEST(ImageFiles, WritesByExtensionAndReadsBack) {
    std::string dir = ::testing::TempDir();
    Image img = sampleImage();
    // The capital extension checks that the format is chosen without regard to case.
    std::string ppm = dir + "/headless_image_test.PPM";
    ASSERT_TRUE(writeImageFile(ppm, img));
    std::optional<scenario::Picture> pic = scenario::ReadPpm(ppm);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 5);
    ASSERT_EQ(pic->height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pic->at(x, y), img.pixels[static_cast<std::size_t>(y) * 5 + x] & 0xFFFFFF);

    std::string png = dir + "/headless_image_test.png";
    ASSERT_TRUE(writeImageFile(png, img));
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must hold exactly what the encoder returns, so the decoding test above covers it
    // too.
    std::vector<std::uint8_t> expected = encodePng(img);
    EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));

    // An extension with no encoder and a folder that doesn't exist must both be reported as false.
    EXPECT_FALSE(writeImageFile(dir + "/headless_image_test.bmp", img));
    EXPECT_FALSE(writeImageFile(dir + "/no/such/dir/shot.png", img));
    std::remove(ppm.c_str());
    std::remove(png.c_str());
}

}  // namespace
