/*
 * Draws one option button and plays its chosen animation. Set decides from two flags whether the
 * button takes pointer input and how strongly it is drawn, and stops the animator;
 * PlaySelectAnimationAsync starts it again.
 */
#include "story/StoryPlayTalkSelectionView.h"

#include "framework/AnimatorExitNotifier.h"

#include <string>

namespace ostrel {

void StoryPlayTalkSelectionView::SetParts(const Parts& parts)
{
    _bg = parts.bg;
    _text = parts.text;
    _pointerDown = parts.pointerDown;
    _selected = parts.selected;
    _animator = parts.animator;
    _canvasGroup = parts.canvasGroup;
}

engine::Observable<engine::Unit> StoryPlayTalkSelectionView::ClickEvent() const
{
    if (!_pointerDown)
        return {};
    return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
}

void StoryPlayTalkSelectionView::Set(const MasterTalkSelection& selection, bool selected, bool selectable)
{
    // An option chosen before stays pressable even if it isn't selectable now: selected true and
    // selectable false still gives alpha 1.0, and only false for both gives 0.5.
    const bool reacts = selected || selectable;
    _pointerDown->SetEnabled(reacts);
    // Held still until chosen: the list's appear state shows the buttons as they are set.
    _animator->SetEnabled(false);
    const float alpha = reacts ? 1.0f : NotSelectableAlpha;
    if (_bg) {
        engine::Color color = _bg->GetColor();
        color.a = alpha;
        _bg->SetColor(color);
    }
    if (_canvasGroup)
        _canvasGroup->SetAlpha(alpha);
    if (_text)
        _text->SetText(selection.Text().value_or(""));
    _selected->SetActive(selected);
}

engine::Task<void> StoryPlayTalkSelectionView::PlaySelectAnimationAsync()
{
    // Set left the animator disabled, so it must be enabled before the state is played.
    _animator->SetEnabled(true);
    co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(SelectAnimationName));
}

} // namespace ostrel
