/*
 * Converts between screen pixels and world units for an orthographic camera and works out the
 * order in which cameras draw. Both conversions use the loop's Screen, the same scale and only the
 * camera's position, so one undoes the other unless the size is zero. A base camera holds its
 * overlays in _stack as handles that can go empty; InDrawOrder places the live, enabled ones after
 * their base.
 */
#include "engine/core/Camera.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// World units per screen pixel, the same on both axes.
float UnitsPerPixel(const Screen& screen, float orthographicSize)
{
    // The size is half the view's height: 5 on a screen 1000 pixels high gives 0.01 units per
    // pixel.
    return orthographicSize * 2.0f / static_cast<float>(screen.Height());
}

const Screen& ScreenOf(const Camera& camera)
{
    return camera.Loop().Service<Screen>();
}

} // namespace

std::vector<Camera*> Camera::InDrawOrder(const SceneRegistry& scenes)
{
    std::vector<Camera*> bases;
    for (Camera* camera : scenes.FindAllActive<Camera>())
        if (camera->RenderType() == CameraRenderType::Base)
            bases.push_back(camera);
    // Stable, so base cameras of equal depth keep the order the registry returned them in.
    std::stable_sort(bases.begin(), bases.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    std::vector<Camera*> order;
    for (Camera* base : bases) {
        order.push_back(base);
        // An overlay stacked on two bases is listed once, after the first of them to draw.
        for (Camera* overlay : base->Stack())
            if (overlay->IsActiveAndEnabled() && std::find(order.begin(), order.end(), overlay) == order.end())
                order.push_back(overlay);
    }
    return order;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const
{
    const Screen& screen = ScreenOf(*this);
    float unit = UnitsPerPixel(screen, _orthographicSize);
    Vector3 eye = GetTransform().WorldPosition();
    // The screen's centre maps to the camera: at 0.01 units per pixel, x 1060 on a screen 1920
    // wide lies 1 unit to its right.
    return {eye.x + (screenPoint.x - static_cast<float>(screen.Width()) * 0.5f) * unit,
        eye.y + (screenPoint.y - static_cast<float>(screen.Height()) * 0.5f) * unit, eye.z + screenPoint.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const
{
    const Screen& screen = ScreenOf(*this);
    float unit = UnitsPerPixel(screen, _orthographicSize);
    Vector3 eye = GetTransform().WorldPosition();
    // With a size of zero every point maps to the screen's centre instead of dividing by zero.
    float x = unit == 0.0f ? 0.0f : (worldPoint.x - eye.x) / unit;
    float y = unit == 0.0f ? 0.0f : (worldPoint.y - eye.y) / unit;
    return {x + static_cast<float>(screen.Width()) * 0.5f, y + static_cast<float>(screen.Height()) * 0.5f,
        worldPoint.z - eye.z};
}

std::vector<Camera*> Camera::Stack() const
{
    std::vector<Camera*> cameras;
    for (const auto& camera : _stack)
        if (Camera* live = camera.Get())
            cameras.push_back(live);
    return cameras;
}

void Camera::AddToStack(Camera& overlay)
{
    if (_renderType != CameraRenderType::Base)
        throw std::invalid_argument("only a base camera has a camera stack");
    if (overlay._renderType != CameraRenderType::Overlay)
        throw std::invalid_argument("only overlay cameras can be stacked");
    if (StackContains(overlay))
        return;
    // Entries whose camera has gone are dropped here so that they do not pile up; Stack merely
    // passes over them.
    std::erase_if(_stack, [](const auto& camera) { return !camera; });
    _stack.emplace_back(overlay);
}

bool Camera::RemoveFromStack(Camera& overlay)
{
    return std::erase_if(_stack, [&overlay](const auto& camera) { return camera.Get() == &overlay; }) > 0;
}

bool Camera::StackContains(const Camera& overlay) const
{
    return std::any_of(
        _stack.begin(), _stack.end(), [&overlay](const auto& camera) { return camera.Get() == &overlay; });
}

} // namespace engine
