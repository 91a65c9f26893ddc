#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

enum class ScreenOrientation : uint8_t { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The device screen as the loop sees it (a per-loop service). Headless it is whatever was
// set: 1080 x 1920 pixels in portrait with the whole screen safe, unless a test says else.
class Screen {
public:
    explicit Screen(FrameLoop& loop);

    // The screen of FrameLoop::Current().
    static Screen& Current();

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Also resets the safe area to the whole screen. Sizes below 1 throw std::invalid_argument.
    void SetSize(int width, int height);

    // In pixels, measured from the bottom left.
    Rect SafeArea() const { return _safeArea; }
    void SetSafeArea(Rect safeArea) { _safeArea = safeArea; }

    ScreenOrientation Orientation() const { return _orientation; }
    void SetOrientation(ScreenOrientation orientation) { _orientation = orientation; }

private:
    int _width = 1080;
    int _height = 1920;
    Rect _safeArea {0.0f, 0.0f, 1080.0f, 1920.0f};
    ScreenOrientation _orientation = ScreenOrientation::Portrait;
};

} // namespace engine
