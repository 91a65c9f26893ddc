/*
 * Works out the canvas scale by blending the width and height ratios as logarithms.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

void CanvasScaler::SetReferenceResolution(Vector2 resolution)
{
    if (resolution.x > 0.0f && resolution.y > 0.0f)
        _referenceResolution = resolution;
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const
{
    const float widthLog = std::log2(static_cast<float>(screenWidth) / _referenceResolution.x);
    const float heightLog = std::log2(static_cast<float>(screenHeight) / _referenceResolution.y);
    // With a 1080 by 1920 reference, a 2160 by 1920 screen at match 0.5 blends 1 and 0 to 0.5, a
    // factor of about 1.41.
    return std::exp2(Lerp(widthLog, heightLog, _matchWidthOrHeight));
}

} // namespace engine
