/*
 * Fits a rectangle to the screen's safe area when enabled, and again when a frame finds the
 * orientation changed. Changing a stretch flag has no effect until the next fit.
 */
#include "framework/SafeArea.h"

#include <stdexcept>

namespace ostrel {

std::pair<int, int> SafeArea::ScreenWrapper() const
{
    const engine::Screen& screen = Loop().Service<engine::Screen>();
    return {screen.Width(), screen.Height()};
}

void SafeArea::OnEnable()
{
    _rectTransform = GetRectTransform();
    if (!_rectTransform)
        throw std::logic_error("SafeArea needs a node with a RectTransform");
    // Recorded here so the first Update doesn't repeat the fit made below.
    _previousOrientation = Loop().Service<engine::Screen>().Orientation();
    ApplySafeArea();
}

void SafeArea::Update()
{
    engine::ScreenOrientation orientation = Loop().Service<engine::Screen>().Orientation();
    if (orientation == _previousOrientation)
        return;
    _previousOrientation = orientation;
    ApplySafeArea();
}

void SafeArea::ApplySafeArea()
{
    auto [screenWidth, screenHeight] = ScreenWrapper();
    float width = static_cast<float>(screenWidth);
    float height = static_cast<float>(screenHeight);
    engine::Rect safe = Loop().Service<engine::Screen>().SafeArea();
    // An axis that isn't stretched takes the full screen, which makes its offset and size change
    // zero.
    float left = _stretchHorizontally ? safe.x : 0.0f;
    float fittedWidth = _stretchHorizontally ? safe.width : width;
    float bottom = _stretchVertically ? safe.y : 0.0f;
    float fittedHeight = _stretchVertically ? safe.height : height;
    _rectTransform->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The position is the distance between the two centres. With a height of 2000 and a safe area
    // from 60 that is 1800 high, it is 60 + 900 - 1000 = -40, and the size delta below is -200.
    _rectTransform->SetAnchoredPosition(
        {left + fittedWidth * 0.5f - width * 0.5f, bottom + fittedHeight * 0.5f - height * 0.5f});
    _rectTransform->SetSizeDelta({fittedWidth - width, fittedHeight - height});
}

} // namespace ostrel
