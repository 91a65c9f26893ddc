#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A picture: its size, its RGBA8 pixels once decoded (row by row from the top), and the
// encoded file it came from. Headless runs never need the pixels, so a texture read from a
// file keeps only the encoded bytes unless a decoder is installed.
class Texture2D final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Texture;

    Texture2D() = default;
    Texture2D(int width, int height, std::vector<uint8_t> rgbaPixels);

    // Reads the size from the PNG header; the pixels stay undecoded. Throws
    // std::runtime_error when the bytes are not a PNG file.
    static Texture2D FromPng(std::vector<uint8_t> encoded);

    AssetKind Kind() const override { return StaticKind; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool HasPixels() const { return !_pixels.empty(); }
    std::span<const uint8_t> Pixels() const { return _pixels; }
    std::span<const uint8_t> Encoded() const { return _encoded; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    std::vector<uint8_t> _encoded;
};

} // namespace engine
