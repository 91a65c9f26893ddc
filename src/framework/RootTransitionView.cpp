/*
 * Builds the cover of a root switch, stacks its camera over the base camera and keeps its node
 * through scene loads. Showing and appearing are immediate: both return completed tasks.
 */
#include "framework/RootTransitionView.h"

#include "framework/CameraStackingManager.h"

#include "engine/core/SceneRegistry.h"

#include <stdexcept>

namespace ostrel {

engine::Task<RootTransitionView*> RootTransitionView::LoadAsync()
{
    RootTransitionView* view = co_await InstantiateWithPrefabAsync<RootTransitionView>();
    // Fails here instead of yielding null, so BeginTransitionAsync can use the cover without
    // testing it.
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no root transition view");
    if (view->_loadingIcon)
        view->_loadingIcon->SetActive(LoadingIconEnabled);
    co_return view;
}

std::vector<engine::Camera*> RootTransitionView::Cameras() const
{
    // The list has exactly one element, which is null when the template set no UI camera.
    return {_uiCamera ? _uiCamera->Camera() : nullptr};
}

engine::Task<void> RootTransitionView::AppearAsync()
{
    CameraStackingManager::Instance(Loop()).AddOverrideCameras(Cameras());
    return engine::Task<void>::CompletedTask();
}

engine::Task<void> RootTransitionView::ShowAsync()
{
    engine::KeepAcrossScenes(GetNode());
    return engine::Task<void>::CompletedTask();
}

} // namespace ostrel
