/*
 * Passes pointer events through one gate, _isInteractable, then updates the pressed state, starts
 * a scale tween and, for down, up and click, emits on a stream. The emission comes last because a
 * subscriber may change the button while it runs. A press arms the timer in _longPress; firing,
 * release, switching off and destruction each clear it.
 */
#include "framework/ButtonView.h"

#include "framework/ButtonEffectFunction.h"
#include "framework/UIUtil.h"

#include "engine/anim/Tween.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameStreams.h"

namespace ostrel {

void ButtonView::SetIsInteractable(bool interactable)
{
    _isInteractable = interactable;
    if (!interactable) {
        CancelLongPress();
        if (_isPointerOn) {
            _isPointerOn = false;
            PlayPointerOffTween();
        }
    }
    // The group is looked up on first use, added if the node has none, and kept for later calls.
    if (!_canvasGroup) {
        _canvasGroup = GetNode().GetComponent<engine::CanvasGroup>();
        if (!_canvasGroup)
            _canvasGroup = &GetNode().AddComponent<engine::CanvasGroup>();
    }
    _canvasGroup->SetAlpha(interactable ? 1.0f : NotInteractableAlpha);
}

void ButtonView::OnPointerDown(const engine::PointerEventData&)
{
    if (!_isInteractable)
        return;
    _isPointerOn = true;
    PlayPointerOnTween();
    // Armed before the stream goes out: a subscriber may release or switch off the button.
    CancelLongPress();
    _longPress = engine::Timer(Loop(), static_cast<double>(PointerLongDownInterval)).Subscribe([this] {
        // Cleared before subscribers run, so one that switches the button off finds no fired timer
        // to dispose.
        _longPress.reset();
        _onClickLongSubject.OnNext();
    });
    _onPointerDownSubject.OnNext();
}

void ButtonView::OnPointerUp(const engine::PointerEventData&)
{
    if (!_isInteractable)
        return;
    _isPointerOn = false;
    PlayPointerOffTween();
    CancelLongPress();
    _onPointerUpSubject.OnNext();
}

void ButtonView::OnPointerClick(const engine::PointerEventData&)
{
    if (!_isInteractable)
        return;
    PlaySelectTween();
    _isPointerOn = false;
    _clickSubject.OnNext();
}

void ButtonView::OnPointerEnter(const engine::PointerEventData& eventData)
{
    // pointerPress is the node where the press began; plain hovering, or a press begun elsewhere,
    // changes nothing.
    if (!_isInteractable || eventData.pointerPress.Get() != &GetNode())
        return;
    _isPointerOn = true;
    PlayPointerOnTween();
}

void ButtonView::OnPointerExit(const engine::PointerEventData& eventData)
{
    if (!_isInteractable || eventData.pointerPress.Get() != &GetNode())
        return;
    _isPointerOn = false;
    PlayPointerOffTween();
}

void ButtonView::OnDestroy()
{
    // The timer's callback captures this, so it must not outlive the button.
    CancelLongPress();
    View::OnDestroy();
}

void ButtonView::PlayPointerOnTween()
{
    UIUtil::ExecuteTaskOnUIEvent(ButtonEffectFunction::DoPressAsync(GetTransform(), PressedScale));
}

void ButtonView::PlayPointerOffTween()
{
    UIUtil::ExecuteTaskOnUIEvent(ButtonEffectFunction::DoUpAsync(GetTransform(), 1.0f));
}

void ButtonView::PlaySelectTween()
{
    engine::Tween::Scale(GetTransform(), 1.0f, SelectSeconds);
}

void ButtonView::CancelLongPress()
{
    // The exchange empties the field before Dispose, which makes a repeated call harmless.
    if (auto timer = std::exchange(_longPress, nullptr))
        timer->Dispose();
}

} // namespace ostrel
