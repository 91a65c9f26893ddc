#include "engine/core/Camera.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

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
    std::erase_if(_stack, [](const auto& camera) { return !camera; });
    _stack.emplace_back(overlay);
}

bool Camera::RemoveFromStack(Camera& overlay)
{
    return std::erase_if(_stack, [&overlay](const auto& camera) { return camera.Get() == &overlay; }) > 0;
}

bool Camera::StackContains(const Camera& overlay) const
{
    return std::any_of(_stack.begin(), _stack.end(), [&overlay](const auto& camera) { return camera.Get() == &overlay; });
}

} // namespace engine
