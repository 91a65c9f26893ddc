/*
 * Picks the depth of an opening modal view from the upper bounds of those still registered.
 */
#include "framework/ModalViewDepthManager.h"

#include "framework/ModalView.h"

#include <algorithm>

namespace ostrel {

ModalViewDepthManager& ModalViewDepthManager::Instance(engine::FrameLoop& loop)
{
    return loop.Service<ModalViewDepthManager>();
}

void ModalViewDepthManager::SetModalViewDepth(ModalView& view)
{
    std::erase_if(_modalViews, [](const engine::ObjectPtr<ModalView>& entry) { return !entry; });
    LayerDepth lowerBound = LayerDepth::ModalBase;
    // With live views reaching 102 and 100, the candidates are 103 and 101, and 103 wins. With
    // none, ModalBase stays.
    for (const auto& entry : _modalViews) {
        LayerDepth next = NextModalCameraDepth(entry->DepthUpperBound());
        if (next > lowerBound)
            lowerBound = next;
    }
    view.SetDepthLowerBound(lowerBound);
    _modalViews.emplace_back(&view);
}

} // namespace ostrel
