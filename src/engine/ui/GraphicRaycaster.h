#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Graphic;
class SceneRegistry;

// Finds the raycast targets at a screen point in the loaded scenes, in DrawOrder, the order the
// renderer draws in (see Canvas and InputRouter::Raycast for what counts).
class GraphicRaycaster {
public:
    // Topmost first.
    static std::vector<Graphic*> RaycastAll(const SceneRegistry& scenes, Vector2 screenPoint);
    static Graphic* Raycast(const SceneRegistry& scenes, Vector2 screenPoint);
};

} // namespace engine
