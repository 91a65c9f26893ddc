#pragma once

#include <cstdint>
#include <span>
#include <vector>

// PNG images as 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
// Failures throw CodecError.
namespace engine::serial::Png {

struct Rgba8Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes
};

// Decoding refuses images above these before allocating, so a forged header cannot ask for
// gigabytes.
constexpr uint32_t MaxSide = 16384;
constexpr uint64_t MaxPixels = uint64_t(1) << 26;

std::vector<uint8_t> EncodeRgba8(uint32_t width, uint32_t height, std::span<const uint8_t> pixels);

// Any PNG colour type and bit depth, converted to RGBA8.
Rgba8Image DecodeRgba8(std::span<const uint8_t> png);

} // namespace engine::serial::Png
