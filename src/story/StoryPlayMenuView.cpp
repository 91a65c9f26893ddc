/*
 * Keeps the open flag and plays the matching animation when the flag is set or the view is
 * enabled. SetParts has to come before anyone asks for an event stream.
 */
#include "story/StoryPlayMenuView.h"

#include <string>

namespace ostrel {

void StoryPlayMenuView::SetParts(const Parts& parts)
{
    _menuPointerDown = parts.menuPointerDown;
    _animator = parts.animator;
    _shareButton = parts.shareButton;
    _skipButton = parts.skipButton;
    _settingButton = parts.settingButton;
    _logButton = parts.logButton;
    _hideUiButton = parts.hideUiButton;
}

bool StoryPlayMenuView::HasAllParts() const
{
    return _menuPointerDown && _animator && _shareButton && _skipButton && _settingButton && _logButton
        && _hideUiButton;
}

engine::Observable<engine::Unit> StoryPlayMenuView::PointerDownEvent() const
{
    return _menuPointerDown->OnPointerDownAsObservable().AsUnitObservable();
}

void StoryPlayMenuView::SetIsOpen(bool isOpen)
{
    _isOpen = isOpen;
    // The flag is stored first, so a state set before the animator arrives is still played by the
    // next OnEnable.
    if (_animator)
        _animator->Play(isOpen ? OpenAnimationName : CloseAnimationName);
}

void StoryPlayMenuView::OnEnable()
{
    SetIsOpen(_isOpen);
}

} // namespace ostrel
