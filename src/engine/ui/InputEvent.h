#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace engine {

enum class InputEventKind : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    BackKey,
    Text, // characters typed or pasted, UTF-8
    Backspace, // delete the character before the caret
    Submit, // the return key
};

// One raw input event, in screen pixels from the bottom left.
struct InputEvent {
    InputEventKind kind = InputEventKind::PointerDown;
    int pointerId = 0;
    Vector2 position;
    std::string text;
};

} // namespace engine
