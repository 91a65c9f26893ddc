#pragma once

#include "engine/ui/InputEvent.h"

#include <vector>

namespace engine {

// Where input comes from: a window, a device, or a test's queue. Polled once per frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // The events since the last poll, oldest first.
    virtual std::vector<InputEvent> Poll() = 0;
};

} // namespace engine
