#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 picture in memory, rows from the top: what full-screen passes read and write.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    PixelImage() = default;
    PixelImage(int imageWidth, int imageHeight)
        : width(imageWidth), height(imageHeight), pixels(size_t(imageWidth) * size_t(imageHeight) * 4, 0)
    {
    }

    // Bilinear, in texel units (the centre of texel (0, 0) is at 0.5, 0.5), clamped at the
    // edges; four channels into `out`.
    void Sample(float x, float y, float out[4]) const;
};

} // namespace engine
