/*
 * Appearing completes at once: the page's camera becomes the base camera, with no animation to
 * await.
 */
#include "framework/CommonNavigatedView.h"

#include "framework/CameraStackingManager.h"

namespace ostrel {

engine::Task<void> CommonNavigatedView::AppearAsync()
{
    CameraStackingManager::Instance(Loop()).SwitchBaseCamera(_baseCameraData.Get());
    return engine::Task<void>::CompletedTask();
}

} // namespace ostrel
