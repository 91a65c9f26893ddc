/*
 * Maps linear progress to eased progress with one closed formula per curve and no state; the Out
 * forms mirror the In forms, and the InOut forms join two half-size copies at 0.5.
 */
#include "engine/anim/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. It still
// ends at 1.
float InBack(float t)
{
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

} // namespace

float EaseProgress(Ease ease, float t)
{
    // Both ends are returned exactly, which the exponential curves need: InExpo's formula would
    // give about 0.001 at 0.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(t * std::numbers::pi_v<float>));
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * t);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        // Mirrored, the dip becomes an overshoot: t = 0.5 gives about 1.088.
        return 1.0f - InBack(1.0f - t);
    case Ease::InOutBack:
        return t < 0.5f ? 0.5f * InBack(2.0f * t) : 1.0f - 0.5f * InBack(2.0f - 2.0f * t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

} // namespace engine
