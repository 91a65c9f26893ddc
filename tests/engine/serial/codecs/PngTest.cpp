/*
 * Checks the PNG codec in both directions. Pixel patterns go through the encoder and back, while
 * HandMadePng writes small files byte by byte, so the decoder also meets colour types, filters and
 * sizes that the encoder is not asked for. Damaged files are made by cutting or flipping bytes of
 * a good one, and each has to end in a CodecError.
 */
#include "engine/serial/Png.h"
#include "engine/serial/CodecError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::serial {
namespace {

// A PNG assembled by hand (stored deflate blocks, no compression), so decoding is checked
// against bytes our encoder did not write.
class HandMadePng {
public:
    // The scan lines must already contain their filter bytes. Their size is not compared with
    // width and height, which lets tests declare an image larger than its data while every
    // checksum stays correct.
    static std::vector<uint8_t> Build(
        uint32_t width, uint32_t height, uint8_t colorType, const std::vector<uint8_t>& scanlines)
    {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        std::vector<uint8_t> header;
        AppendBigEndian(header, width);
        AppendBigEndian(header, height);
        // Bit depth 8 and the colour type, then zeros for compression, filter method and no
        // interlacing. With the two sizes this makes the 13 bytes IHDR requires.
        header.insert(header.end(), {8, colorType, 0, 0, 0});
        AppendChunk(png, "IHDR", header);
        AppendChunk(png, "IDAT", StoredZlib(scanlines));
        AppendChunk(png, "IEND", {});
        return png;
    }

private:
    static void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }

    static uint32_t Crc32(const std::vector<uint8_t>& bytes)
    {
        uint32_t crc = 0xFFFFFFFF;
        for (uint8_t byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) {
                // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
                // polynomial is applied when the bit shifted out was 1, without a branch.
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
            }
        }
        return ~crc;
    }

    // The length counts the data alone, but the CRC covers the type as well, so both are joined
    // before it is computed. The type must have four characters.
    static void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
    {
        AppendBigEndian(out, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        AppendBigEndian(out, Crc32(typed));
    }

    static std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data)
    {
        // Two bytes of zlib header, then a byte marking the final block as stored.
        std::vector<uint8_t> out = {0x78, 0x01, 0x01};
        // A stored block has a 16-bit length, so data may be at most 65535 bytes. The length is
        // written low byte first and followed by its complement: 5 bytes give 05 00 FA FF.
        const auto length = static_cast<uint16_t>(data.size());
        out.insert(out.end(),
            {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                static_cast<uint8_t>(~length >> 8)});
        out.insert(out.end(), data.begin(), data.end());
        // Adler-32 of the uncompressed data, with one sum starting at 1 and the other at 0. Unlike
        // the block length, it is stored high byte first.
        uint32_t a = 1;
        uint32_t b = 0;
        for (uint8_t byte : data) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        AppendBigEndian(out, (b << 16) | a);
        return out;
    }
};

std::vector<uint8_t> Pattern(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Neighbouring bytes differ by 37 or 38 modulo 256, so swapped channels or shifted rows
        // would change the result. Index 7 gives 259 + 1 = 260, stored as 4.
        pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
    }
    return pixels;
}

TEST(PngTest, RoundTripKeepsEveryChannel)
{
    // The sizes that are not square would expose an exchange of width and height.
    for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>> {{1, 1}, {3, 2}, {17, 5}, {64, 64}}) {
        const std::vector<uint8_t> pixels = Pattern(width, height);
        const std::vector<uint8_t> png = Png::EncodeRgba8(width, height, pixels);
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<uint8_t> {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
        const Png::Rgba8Image decoded = Png::DecodeRgba8(png);
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_EQ(decoded.pixels, pixels) << width << "x" << height;
    }
    // Colour under zero alpha survives: alpha is straight, not premultiplied.
    const std::vector<uint8_t> clear = {200, 100, 50, 0, 1, 2, 3, 128};
    EXPECT_EQ(Png::DecodeRgba8(Png::EncodeRgba8(2, 1, clear)).pixels, clear);
}

TEST(PngTest, DecodesOtherColourTypesToRgba)
{
    // Two grey pixels, then one RGB pixel; each scan line starts with filter byte 0.
    const auto gray = HandMadePng::Build(2, 1, 0, {0, 0x00, 0x80});
    EXPECT_EQ(Png::DecodeRgba8(gray).pixels, (std::vector<uint8_t> {0, 0, 0, 255, 128, 128, 128, 255}));
    // One pixel wide and two high, so there are two scan lines, each with its own filter byte.
    const auto rgb = HandMadePng::Build(1, 2, 2, {0, 10, 20, 30, 0, 40, 50, 60});
    EXPECT_EQ(Png::DecodeRgba8(rgb).pixels, (std::vector<uint8_t> {10, 20, 30, 255, 40, 50, 60, 255}));
    const auto rgba = HandMadePng::Build(1, 1, 6, {0, 1, 2, 3, 4});
    EXPECT_EQ(Png::DecodeRgba8(rgba).pixels, (std::vector<uint8_t> {1, 2, 3, 4}));
}

TEST(PngTest, CorruptInputFails)
{
    const std::vector<uint8_t> good = Png::EncodeRgba8(8, 8, Pattern(8, 8));
    // The cut at 33 keeps the 8-byte signature and the whole 25-byte IHDR chunk: length, type, 13
    // data bytes and CRC.
    std::vector<std::vector<uint8_t>> corrupt = {
        {}, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, std::vector<uint8_t>(good.begin(), good.begin() + 8), // signature only
        std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), // cut in the data
        std::vector<uint8_t>(good.begin(), good.begin() + 33), // header, no data
    };
    std::vector<uint8_t> badHeaderCrc = good;
    // The width occupies offsets 16 to 19, so this turns 8 into 9. The stored CRC still belongs to
    // the old header and no longer matches.
    badHeaderCrc[19] ^= 0x01; // a bit of the width
    corrupt.push_back(badHeaderCrc);
    const std::string idat = "IDAT";
    const auto dataStart = std::search(good.begin(), good.end(), idat.begin(), idat.end()) + 4;
    // Guards the write below, which lands four bytes past the chunk type.
    ASSERT_LT(dataStart + 8, good.end());
    std::vector<uint8_t> badData = good;
    badData[dataStart - good.begin() + 4] ^= 0x40; // inside the image data
    corrupt.push_back(badData);
    // Four RGBA pixels in two rows need 2 * (1 + 8) = 18 bytes, but 5 are given.
    corrupt.push_back(HandMadePng::Build(2, 2, 6, {0, 1, 2, 3, 4})); // too few pixels
    // PNG defines filters 0 to 4. The checksums here are correct, so the filter byte is the one
    // thing to object to.
    corrupt.push_back(HandMadePng::Build(1, 1, 6, {9, 1, 2, 3, 4})); // unknown filter
    for (size_t i = 0; i < corrupt.size(); ++i) {
        EXPECT_THROW(Png::DecodeRgba8(corrupt[i]), CodecError) << "case " << i;
    }
}

TEST(PngTest, RefusesOversizedImagesBeforeAllocating)
{
    EXPECT_THROW(Png::DecodeRgba8(HandMadePng::Build(Png::MaxSide + 1, 1, 6, {0, 1, 2, 3, 4})), CodecError);
    // At four bytes per pixel this header announces 1 GiB, backed by five bytes of data, so it has
    // to be refused from the header.
    EXPECT_THROW(Png::DecodeRgba8(HandMadePng::Build(16384, 16384, 6, {0, 1, 2, 3, 4})), CodecError);
    EXPECT_THROW(Png::EncodeRgba8(0, 1, {}), CodecError);
    // A 2 by 2 image needs 16 bytes and the pattern supplies 8.
    EXPECT_THROW(Png::EncodeRgba8(2, 2, Pattern(2, 1)), CodecError);
}

} // namespace
} // namespace engine::serial
