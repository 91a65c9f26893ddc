#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips the graphics below it to its own rectangle, for drawing and for pointer events: a
// scrolled-away list cell cannot be tapped through the viewport's edge.
class RectMask2D : public Component { };

} // namespace engine
