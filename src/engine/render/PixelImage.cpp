/*
 * Reads a colour between texels by blending the four nearest ones; the image must hold at least
 * one texel.
 */
#include "engine/render/PixelImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PixelImage::Sample(float x, float y, float out[4]) const
{
    // Moves texel centres onto whole numbers: x = 2.0 gives 1.5, an even mix of texels 1 and 2.
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const float floorX = std::floor(fx);
    const float floorY = std::floor(fy);
    const float tx = fx - floorX;
    const float ty = fy - floorY;
    // Each index is clamped on its own. At x = 0.2 the floor is -1, so both columns become 0 and
    // the edge colour is returned unblended.
    const int x0 = std::clamp(static_cast<int>(floorX), 0, width - 1);
    const int x1 = std::clamp(static_cast<int>(floorX) + 1, 0, width - 1);
    const int y0 = std::clamp(static_cast<int>(floorY), 0, height - 1);
    const int y1 = std::clamp(static_cast<int>(floorY) + 1, 0, height - 1);
    const uint8_t* a = &pixels[(size_t(y0) * size_t(width) + size_t(x0)) * 4];
    const uint8_t* b = &pixels[(size_t(y0) * size_t(width) + size_t(x1)) * 4];
    const uint8_t* c = &pixels[(size_t(y1) * size_t(width) + size_t(x0)) * 4];
    const uint8_t* d = &pixels[(size_t(y1) * size_t(width) + size_t(x1)) * 4];
    for (int i = 0; i < 4; ++i) {
        const float top = float(a[i]) + (float(b[i]) - float(a[i])) * tx;
        const float bottom = float(c[i]) + (float(d[i]) - float(c[i])) * tx;
        out[i] = top + (bottom - top) * ty;
    }
}

} // namespace engine
