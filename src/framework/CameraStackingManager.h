#pragma once

#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <optional>
#include <vector>

namespace ostrel {

// Keeps the base camera of the screen shown now and stacks the overlay cameras of dialogs
// and covers on it. One per frame loop, which for the client is one per process.
class CameraStackingManager {
public:
    explicit CameraStackingManager(engine::FrameLoop& loop);

    static CameraStackingManager& Instance(engine::FrameLoop& loop = engine::FrameLoop::Current());

    engine::Camera* BaseCamera() const { return _baseCameraData.Get(); }

    // Null is ignored. A UI transition running meanwhile is stacked on the new base camera.
    void SwitchBaseCamera(engine::Camera* camera);
    // Appended in order to the base camera's stack, where they stay until that camera goes.
    // Cameras destroyed meanwhile are purged from the stack first, so it does not grow with
    // every dialog ever shown.
    void AddOverrideCameras(const std::vector<engine::Camera*>& cameras);

    void BeginTransition(const std::vector<engine::Camera*>& cameras);
    // The cameras stay in the stacks they were added to.
    void EndTransition() { _transitionCameras.reset(); }

private:
    void Append(const std::vector<engine::Camera*>& cameras);

    engine::ObjectPtr<engine::Camera> _baseCameraData;
    std::optional<std::vector<engine::ObjectPtr<engine::Camera>>> _transitionCameras;
};

} // namespace ostrel
