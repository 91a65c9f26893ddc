/*
 * Switches the indicator's object on and off, waiting a frame after each switch, and passes the
 * modal depth straight to its one camera.
 */
#include "framework/MiniLoadingView.h"

#include "framework/CameraStackingManager.h"

#include "engine/async/FrameAwaitables.h"

#include <stdexcept>

namespace ostrel {

engine::Task<MiniLoadingView*> MiniLoadingView::LoadAsync()
{
    MiniLoadingView* view = co_await InstantiateWithPrefabAsync<MiniLoadingView>();
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no mini loading view");
    view->GetNode().SetActive(false);
    co_return view;
}

engine::Task<void> MiniLoadingView::ShowAsync()
{
    // The camera is stacked before the object becomes active; with none set, the list holds a null
    // entry.
    CameraStackingManager::Instance(Loop()).AddOverrideCameras({_camera ? _camera->Camera() : nullptr});
    GetNode().SetActive(true);
    co_await engine::NextFrame();
}

engine::Task<void> MiniLoadingView::HideAsync()
{
    GetNode().SetActive(false);
    co_await engine::NextFrame();
}

LayerDepth MiniLoadingView::DepthUpperBound() const
{
    // With one camera, both bounds are the same depth. Without one, ModalBase is reported, so the
    // next modal still gets at least 101.
    return _camera ? _camera->Depth() : LayerDepth::ModalBase;
}

void MiniLoadingView::SetDepthLowerBound(LayerDepth depth)
{
    if (_camera)
        _camera->SetDepth(depth);
}

} // namespace ostrel
