#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class Graphic;
class SceneRegistry;

// Where a graphic falls in the draw order: its camera's place in Camera::InDrawOrder (canvases
// without a camera after every camera), its canvas's sort order, then hierarchy order.
struct DrawKey {
    static constexpr int OverlayRank = std::numeric_limits<int>::max();

    int cameraRank = 0;
    int sortOrder = 0;
    size_t hierarchyOrder = 0;

    friend bool operator<(const DrawKey& a, const DrawKey& b)
    {
        return std::tie(a.cameraRank, a.sortOrder, a.hierarchyOrder)
            < std::tie(b.cameraRank, b.sortOrder, b.hierarchyOrder);
    }
};

// One graphic as the walk meets it, with what the nodes above hand down to it.
struct DrawEntry {
    Graphic* graphic = nullptr;
    DrawKey key;
    // Null for a canvas drawn over every camera.
    Camera* camera = nullptr;
    const Canvas* canvas = nullptr;
    // In screen pixels from the bottom left; none when the node has no rectangle.
    std::optional<Rect> worldRect;
    // The world scale of the graphic's node, for what is drawn at a size (text).
    Vector2 worldScale {1.0f, 1.0f};
    // The canvas groups' combined alpha, without the graphic's own colour.
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    // The intersection of the RectMask2D rectangles above, when there are any.
    std::optional<Rect> clip;
};

// The one walk of the UI that both drawing and hit-testing follow, so that what is drawn on
// top is what a tap meets. Visits the graphics of enabled canvases on active nodes in the loaded
// scenes; a canvas whose camera does not draw is skipped with everything under it.
class DrawOrder {
public:
    // In hierarchy order (not yet sorted); enabled or not, as the caller decides what counts.
    static void Walk(const SceneRegistry& scenes, const std::function<void(const DrawEntry&)>& visit);
    // Every graphic, bottom first.
    static std::vector<DrawEntry> Sorted(const SceneRegistry& scenes);
};

} // namespace engine
