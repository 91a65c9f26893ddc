/*
 * Builds a texture either from RGBA pixels or from a PNG file. The first way checks the byte count
 * against the size; the second reads the size from the first 24 bytes and keeps the file encoded,
 * so HasPixels() stays false.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr std::array<uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, IHDR length and type, then width and height.
constexpr size_t PngSizeEnd = 8 + 8 + 8;
// The format's own limit on a dimension.
constexpr uint32_t PngMaxDimension = 0x7FFFFFFFu;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

} // namespace

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgbaPixels)
    : _width(width), _height(height), _pixels(std::move(rgbaPixels))
{
    // Signs are tested first, as a negative int would turn into a huge size_t. A 2 by 3 picture
    // needs 2 * 3 * 4 = 24 bytes.
    if (width < 0 || height < 0 || _pixels.size() != size_t(width) * size_t(height) * 4)
        throw std::invalid_argument(
            "texture pixels do not match " + std::to_string(width) + "x" + std::to_string(height) + " RGBA");
}

Texture2D Texture2D::FromPng(std::vector<uint8_t> encoded)
{
    // The length test comes first: it keeps the comparison and the header reads below inside the
    // buffer.
    if (encoded.size() < PngSizeEnd || !std::equal(PngSignature.begin(), PngSignature.end(), encoded.begin()))
        throw std::runtime_error("not a PNG file");
    const uint8_t* header = encoded.data() + 8;
    if (std::string(reinterpret_cast<const char*>(header + 4), 4) != "IHDR")
        throw std::runtime_error("PNG file does not start with its header chunk");
    uint32_t width = ReadBigEndian32(header + 8);
    uint32_t height = ReadBigEndian32(header + 12);
    // The upper limit also lets both casts to int below keep their value.
    if (width == 0 || height == 0 || width > PngMaxDimension || height > PngMaxDimension)
        throw std::runtime_error("PNG header has an invalid size");
    Texture2D texture;
    texture._width = int(width);
    texture._height = int(height);
    texture._encoded = std::move(encoded);
    return texture;
}

} // namespace engine
