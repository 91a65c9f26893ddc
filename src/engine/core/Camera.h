#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectPtr.h"

#include <cstdint>
#include <vector>

namespace engine {

class SceneRegistry;

enum class CameraRenderType : uint8_t { Base, Overlay };
// What a camera does to the picture before it draws: paint it its background colour, or draw
// over what the cameras before it left.
enum class CameraClearFlags : uint8_t { SolidColor, Nothing };

// A camera. Cameras draw by ascending Depth; a base camera also draws the overlay
// cameras of its stack, in stack order, on top of itself. Projection is orthographic,
// looking down +z from the node's world position over the whole screen.
class Camera final : public Component {
public:
    // The cameras that draw, in the order they draw: the active base cameras by ascending
    // depth (equal depths in search order), each followed by the active overlays of its stack;
    // an overlay in two stacks draws with the first.
    static std::vector<Camera*> InDrawOrder(const SceneRegistry& scenes);

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }

    CameraRenderType RenderType() const { return _renderType; }
    void SetRenderType(CameraRenderType type) { _renderType = type; }

    // Drawn as the picture's ground when the camera clears (a base camera with SolidColor).
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color color) { _backgroundColor = color; }
    // Nothing unless set: cameras stack their drawings over the first ground.
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    // Whether the render pipeline's full-screen effects run after this camera has drawn.
    bool PostProcessing() const { return _postProcessing; }
    void SetPostProcessing(bool enabled) { _postProcessing = enabled; }

    // Half the height of the view in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }

    // A screen point in pixels (bottom left origin; z is the distance in front of the
    // camera) in world space, and back. Uses the loop's Screen.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

    // The stacked overlay cameras still alive, in order.
    std::vector<Camera*> Stack() const;
    // Appends an overlay camera to this base camera's stack; one already there keeps its
    // place. Stacking on an overlay camera, or stacking a base camera, throws
    // std::invalid_argument.
    void AddToStack(Camera& overlay);
    bool RemoveFromStack(Camera& overlay);
    void ClearStack() { _stack.clear(); }
    bool StackContains(const Camera& overlay) const;

private:
    float _depth = 0.0f;
    float _orthographicSize = 5.0f;
    Color _backgroundColor = Color::Black();
    CameraClearFlags _clearFlags = CameraClearFlags::Nothing;
    bool _postProcessing = false;
    CameraRenderType _renderType = CameraRenderType::Base;
    std::vector<ObjectPtr<Camera>> _stack;
};

} // namespace engine
