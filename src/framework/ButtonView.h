#pragma once

#include "framework/View.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"

namespace ostrel {

// The one button of the client. It turns pointer events into streams (click, down, up, and a
// long press 0.3 s after going down), shrinks to 0.94 while held and settles back on release,
// and shows itself at half opacity while not interactable, when it ignores the pointer.
class ButtonView final : public View,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler {
public:
    static constexpr float PointerLongDownInterval = 0.3f;
    static constexpr float PressedScale = 0.94f;
    static constexpr float SelectSeconds = 0.2f;
    static constexpr float NotInteractableAlpha = 0.5f;

    engine::Observable<engine::Unit> OnClickObservable() const { return _clickSubject.AsObservable(); }
    engine::Observable<engine::Unit> OnPointerDownObservable() const { return _onPointerDownSubject.AsObservable(); }
    engine::Observable<engine::Unit> OnClickLongObservable() const { return _onClickLongSubject.AsObservable(); }
    engine::Observable<engine::Unit> OnPointerUpObservable() const { return _onPointerUpSubject.AsObservable(); }
    // Completes at the next click.
    engine::Task<engine::Unit> OnClickAsync() const { return OnClickObservable().FirstAsync(); }

    bool IsInteractable() const { return _isInteractable; }
    // Switched off, a held button lets go: it settles back and its long press is called off.
    void SetIsInteractable(bool interactable);
    // Shown pressed.
    bool IsPointerOn() const { return _isPointerOn; }

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;
    // Only for the press this button took: dragging off lets go, dragging back presses again.
    void OnPointerEnter(const engine::PointerEventData& eventData) override;
    void OnPointerExit(const engine::PointerEventData& eventData) override;

protected:
    void OnDestroy() override;

private:
    void PlayPointerOnTween();
    void PlayPointerOffTween();
    void PlaySelectTween();
    void CancelLongPress();

    engine::Subject<engine::Unit> _clickSubject;
    engine::Subject<engine::Unit> _onPointerDownSubject;
    engine::Subject<engine::Unit> _onClickLongSubject;
    engine::Subject<engine::Unit> _onPointerUpSubject;
    bool _isPointerOn = false;
    bool _isInteractable = true;
    engine::ObjectPtr<engine::CanvasGroup> _canvasGroup;
    engine::DisposablePtr _longPress;
};

} // namespace ostrel
