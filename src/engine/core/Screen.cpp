/*
 * Resizes the current loop's screen, rejecting a bad size before any field changes so that the old
 * state stays intact.
 */
#include "engine/core/Screen.h"

#include <stdexcept>

namespace engine {

Screen::Screen(FrameLoop&)
{
}

Screen& Screen::Current()
{
    return FrameLoop::Current().Service<Screen>();
}

void Screen::SetSize(int width, int height)
{
    if (width < 1 || height < 1)
        throw std::invalid_argument("screen size must be at least 1 x 1");
    _width = width;
    _height = height;
    _safeArea = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
}

} // namespace engine
