/*
 * Rejects non-positive sizes up front, so an empty pixel vector can serve as the mark for a buffer
 * not yet allocated.
 */
#include "engine/ui/RenderTexture.h"

#include <stdexcept>

namespace engine {

RenderTexture::RenderTexture(int width, int height) : _width(width), _height(height)
{
    if (width < 1 || height < 1)
        throw std::invalid_argument("render texture size must be positive");
}

std::vector<uint8_t>& RenderTexture::Pixels()
{
    if (_pixels.empty())
        _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    return _pixels;
}

} // namespace engine
