#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"

#include <utility>

namespace ostrel {

// Fits its rectangle to the device's safe area along the axes it is told to, and refits
// when the device orientation changes.
class SafeArea final : public engine::Component {
public:
    SafeArea(bool stretchVertically = false, bool stretchHorizontally = false)
        : _stretchVertically(stretchVertically), _stretchHorizontally(stretchHorizontally)
    {
    }

    bool StretchVertically() const { return _stretchVertically; }
    void SetStretchVertically(bool stretch) { _stretchVertically = stretch; }
    bool StretchHorizontally() const { return _stretchHorizontally; }
    void SetStretchHorizontally(bool stretch) { _stretchHorizontally = stretch; }

    // The screen's width and height in pixels.
    std::pair<int, int> ScreenWrapper() const;
    void ApplySafeArea();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool _stretchVertically;
    bool _stretchHorizontally;
    engine::RectTransform* _rectTransform = nullptr;
    engine::ScreenOrientation _previousOrientation = engine::ScreenOrientation::Portrait;
};

} // namespace ostrel
