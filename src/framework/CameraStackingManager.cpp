/*
 * Sends every stack change through Append, which does nothing while there is no base camera.
 * Cameras of a running transition are remembered so that SwitchBaseCamera can stack them on the
 * next base as well.
 */
#include "framework/CameraStackingManager.h"

namespace ostrel {

CameraStackingManager::CameraStackingManager(engine::FrameLoop&)
{
}

CameraStackingManager& CameraStackingManager::Instance(engine::FrameLoop& loop)
{
    return loop.Service<CameraStackingManager>();
}

void CameraStackingManager::SwitchBaseCamera(engine::Camera* camera)
{
    if (!camera)
        return;
    _baseCameraData = camera;
    if (!_transitionCameras)
        return;
    std::vector<engine::Camera*> alive;
    for (const auto& transitionCamera : *_transitionCameras)
        if (transitionCamera)
            alive.push_back(transitionCamera.Get());
    Append(alive);
}

void CameraStackingManager::AddOverrideCameras(const std::vector<engine::Camera*>& cameras)
{
    Append(cameras);
}

void CameraStackingManager::BeginTransition(const std::vector<engine::Camera*>& cameras)
{
    // Remembered even when no base exists yet; the first SwitchBaseCamera then stacks them. A
    // second call replaces the earlier list.
    _transitionCameras.emplace(cameras.begin(), cameras.end());
    Append(cameras);
}

void CameraStackingManager::Append(const std::vector<engine::Camera*>& cameras)
{
    engine::Camera* base = _baseCameraData.Get();
    if (!base)
        return;
    // Copied out before the clear, then put back ahead of the new cameras, so the earlier order
    // holds.
    std::vector<engine::Camera*> alive = base->Stack();
    base->ClearStack();
    for (engine::Camera* camera : alive)
        base->AddToStack(*camera);
    for (engine::Camera* camera : cameras)
        if (camera)
            base->AddToStack(*camera);
}

} // namespace ostrel
