#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Scales a root canvas so that a layout made for the reference resolution fits the screen.
// The factor is the screen/reference ratio of the width, of the height, or in between
// (geometrically), as MatchWidthOrHeight goes from 0 to 1. Portrait layouts fit the width.
class CanvasScaler : public Component {
public:
    static constexpr Vector2 DefaultReferenceResolution {1080.0f, 1920.0f};

    Vector2 ReferenceResolution() const { return _referenceResolution; }
    // Non-positive sizes are ignored (they would make the factor meaningless).
    void SetReferenceResolution(Vector2 resolution);

    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = Clamp01(match); }

    float ScaleFactorFor(int screenWidth, int screenHeight) const;

private:
    Vector2 _referenceResolution = DefaultReferenceResolution;
    float _matchWidthOrHeight = 0.0f;
};

} // namespace engine
