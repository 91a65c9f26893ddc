#pragma once

#include "Rgba.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ostrel::content {

// The rectangle a shape may touch, in pixels.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A picture being drawn: RGBA with premultiplied alpha, pixel (0, 0) at the top left. Shapes
// are signed distance functions in pixels (negative inside), so edges get a one-pixel
// anti-aliased ramp without supersampling.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Paints the shape over what is there; paint(x, y) gives the colour at a pixel centre.
    template <class Shape, class Paint> void Fill(const Shape& shape, const Paint& paint)
    {
        const Box box = shape.Bounds();
        const int x0 = std::max(0, int(std::floor(box.x0 - 1)));
        const int y0 = std::max(0, int(std::floor(box.y0 - 1)));
        const int x1 = std::min(_width, int(std::ceil(box.x1 + 1)));
        const int y1 = std::min(_height, int(std::ceil(box.y1 + 1)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float px = float(x) + 0.5f;
                const float py = float(y) + 0.5f;
                const float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
                if (coverage > 0)
                    Blend(x, y, paint(px, py), coverage);
            }
        }
    }
    template <class Shape> void Fill(const Shape& shape, Rgba color)
    {
        Fill(shape, [color](float, float) { return color; });
    }

    // The whole picture, from the top colour to the bottom one.
    void VerticalGradient(Rgba top, Rgba bottom);
    // Another picture laid over this one with its top left corner at (x, y).
    void Draw(const Canvas& picture, int x, int y);
    // Multiplies every pixel's alpha by the mask's alpha at the same place (same size).
    void Mask(const Canvas& mask);

    // Straight alpha, as a viewer sees the pixel.
    Rgba Pixel(int x, int y) const;
    // 8-bit RGBA rows from the top, straight alpha.
    std::vector<uint8_t> Rgba8() const;

private:
    void Blend(int x, int y, Rgba color, float coverage);

    int _width;
    int _height;
    std::vector<float> _pixels;
};

} // namespace ostrel::content
