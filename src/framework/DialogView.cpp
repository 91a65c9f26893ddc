/*
 * Shows and hides a dialog by its node's active state, with both steps complete as soon as they
 * return. Appearing stacks the cameras before the node turns active, and depth flows from one
 * lower bound to the two cameras.
 */
#include "framework/DialogView.h"

#include "framework/CameraStackingManager.h"

namespace ostrel {

std::vector<engine::Camera*> DialogView::Cameras() const
{
    // A missing camera leaves a null in its slot, so index 0 stays the background and index 1 the
    // window.
    std::vector<engine::Camera*> cameras;
    for (const auto& uiCamera : {_backgroundCamera, _windowCamera})
        cameras.push_back(uiCamera ? uiCamera->Camera() : nullptr);
    return cameras;
}

void DialogView::Initialize()
{
    GetNode().SetActive(false);
}

engine::Task<void> DialogView::AppearAsync()
{
    CameraStackingManager::Instance(Loop()).AddOverrideCameras(Cameras());
    GetNode().SetActive(true);
    return engine::Task<void>::CompletedTask();
}

engine::Task<void> DialogView::DisappearAsync()
{
    GetNode().SetActive(false);
    return engine::Task<void>::CompletedTask();
}

LayerDepth DialogView::DepthUpperBound() const
{
    return _windowCamera ? _windowCamera->Depth() : LayerDepth::ModalBase;
}

void DialogView::SetDepthLowerBound(LayerDepth depth)
{
    // A bound of d puts the window at d + 1, which DepthUpperBound then reports.
    if (_backgroundCamera)
        _backgroundCamera->SetDepth(depth);
    if (_windowCamera)
        _windowCamera->SetDepth(depth + 1);
}

} // namespace ostrel
