/*
 * Keeps the auto flag in the view and replays the matching animator state on each change and each
 * enable, so the look can be restored from the flag.
 */
#include "story/StoryPlayAutoButtonView.h"

namespace ostrel {

void StoryPlayAutoButtonView::SetParts(engine::PointerDownTrigger* pointerDown, engine::Animator* animator)
{
    _pointerDown = pointerDown;
    _animator = animator;
}

engine::Observable<engine::Unit> StoryPlayAutoButtonView::PointerDownEvent() const
{
    return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
}

void StoryPlayAutoButtonView::SetIsAuto(bool isAuto)
{
    _isAuto = isAuto;
    ResetAnimation();
}

void StoryPlayAutoButtonView::ResetAnimation()
{
    // The check tolerates an enable that comes before SetParts.
    if (_animator)
        _animator->Play(_isAuto ? OnAnimationName : OffAnimationName);
}

} // namespace ostrel
