#pragma once

#include <cstdint>

namespace engine {

// Where content sits inside a rectangle: text in its box, children in a layout group.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 (left or top), 0.5 or 1 (right or bottom) along each axis.
constexpr float HorizontalFraction(TextAnchor anchor)
{
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
constexpr float VerticalFraction(TextAnchor anchor)
{
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

} // namespace engine
