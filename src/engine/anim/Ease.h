#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// The eased progress for a linear progress t in 0..1: 0 at 0 and 1 at 1; the Back eases
// overshoot in between.
float EaseProgress(Ease ease, float t);

} // namespace engine
