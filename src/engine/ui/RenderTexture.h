#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture that cameras draw into. Headless there is no renderer, so the pixels stay
// unallocated until someone asks for them.
class RenderTexture {
public:
    // Sizes below 1 throw std::invalid_argument.
    RenderTexture(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    bool HasPixels() const { return !_pixels.empty(); }
    // RGBA8, row by row from the top; allocated (transparent black) on first use.
    std::vector<uint8_t>& Pixels();

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
};

} // namespace engine
