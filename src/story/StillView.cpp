/*
 * Shows and hides the picture by switching its node, and turns the trigger's pointer downs into
 * unit values.
 */
#include "story/StillView.h"

#include "engine/core/Node.h"

namespace ostrel {

engine::Observable<engine::Unit> StillView::ClickEvent() const
{
    if (!_pointerDown)
        return {};
    return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
}

void StillView::Show(std::shared_ptr<engine::RenderTexture> renderTexture)
{
    if (_still)
        _still->SetRenderTexture(std::move(renderTexture));
    // Comes after the texture is set, and runs even without an image.
    GetNode().SetActive(true);
}

void StillView::Hide()
{
    GetNode().SetActive(false);
}

void StillView::SetActiveRaycastTarget(bool active)
{
    if (_still)
        _still->SetRaycastTarget(active);
}

} // namespace ostrel
