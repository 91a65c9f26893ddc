#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"

namespace engine {

// One pointer's state, handed to every pointer handler. Positions are screen pixels from the
// bottom left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    // The node under the pointer now; the node that took the press (down handler, else
    // click handler); the node receiving drag events.
    ObjectPtr<Node> pointerEnter;
    ObjectPtr<Node> pointerPress;
    ObjectPtr<Node> pointerDrag;
    bool dragging = false;
    // Cleared once the press turns into a drag of something else.
    bool eligibleForClick = false;
};

} // namespace engine
