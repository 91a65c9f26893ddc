/*
 * Holds a picture as rows of four floats per pixel, with colour already multiplied by alpha. Blend
 * and Draw lay new colour over what is there, Mask scales it down, and Pixel and Rgba8 divide the
 * alpha out again for readers.
 */
#include "Canvas.h"

#include <stdexcept>

namespace ostrel::content {

Canvas::Canvas(int width, int height) : _width(width), _height(height)
{
    // Checked before the sizes become size_t, where a negative one would turn huge.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("a picture needs a positive size");
    _pixels.assign(size_t(width) * size_t(height) * 4, 0.0f);
}

// Takes a colour not yet multiplied by alpha. There is no bounds check, so callers must clip
// first.
void Canvas::Blend(int x, int y, Rgba color, float coverage)
{
    float* pixel = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    const float alpha = color.a * coverage;
    const float keep = 1.0f - alpha;
    pixel[0] = color.r * alpha + pixel[0] * keep;
    pixel[1] = color.g * alpha + pixel[1] * keep;
    pixel[2] = color.b * alpha + pixel[2] * keep;
    pixel[3] = alpha + pixel[3] * keep;
}

void Canvas::VerticalGradient(Rgba top, Rgba bottom)
{
    for (int y = 0; y < _height; ++y) {
        // A single row would divide by zero, so it takes the top colour.
        const Rgba color = Rgba::Mix(top, bottom, _height == 1 ? 0.0f : float(y) / float(_height - 1));
        for (int x = 0; x < _width; ++x)
            Blend(x, y, color, 1.0f);
    }
}

// The position may be negative or too large; parts outside the canvas are skipped.
void Canvas::Draw(const Canvas& picture, int x, int y)
{
    for (int row = 0; row < picture._height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= _height)
            continue;
        for (int column = 0; column < picture._width; ++column) {
            const int tx = x + column;
            if (tx < 0 || tx >= _width)
                continue;
            const float* source = &picture._pixels[(size_t(row) * size_t(picture._width) + size_t(column)) * 4];
            float* target = &_pixels[(size_t(ty) * size_t(_width) + size_t(tx)) * 4];
            const float keep = 1.0f - source[3];
            for (int i = 0; i < 4; ++i)
                target[i] = source[i] + target[i] * keep;
        }
    }
}

void Canvas::Mask(const Canvas& mask)
{
    if (mask._width != _width || mask._height != _height)
        throw std::invalid_argument("a mask must have the picture's size");
    // Only the mask's alpha counts. Colour is scaled along with alpha to keep it premultiplied.
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        const float alpha = mask._pixels[i + 3];
        for (size_t c = 0; c < 4; ++c)
            _pixels[i + c] *= alpha;
    }
}

Rgba Canvas::Pixel(int x, int y) const
{
    const float* pixel = &_pixels.at((size_t(y) * size_t(_width) + size_t(x)) * 4);
    if (pixel[3] <= 0)
        return {0, 0, 0, 0};
    return {pixel[0] / pixel[3], pixel[1] / pixel[3], pixel[2] / pixel[3], pixel[3]};
}

std::vector<uint8_t> Canvas::Rgba8() const
{
    std::vector<uint8_t> bytes(_pixels.size());
    // Clamping comes before the cast, because dividing by a small alpha can push a value slightly
    // above 1.
    const auto byte = [](float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        const float alpha = _pixels[i + 3];
        for (size_t c = 0; c < 3; ++c)
            bytes[i + c] = alpha > 0 ? byte(_pixels[i + c] / alpha) : 0;
        bytes[i + 3] = byte(alpha);
    }
    return bytes;
}

} // namespace ostrel::content
