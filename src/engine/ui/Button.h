#pragma once

#include "engine/async/Unit.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that reports clicks while interactable. It shows as pressed from a pointer going
// down on it until that pointer is released, and while the pointer is over it. The stream
// completes when the button is destroyed.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    Observable<Unit> OnClickAsObservable() const { return _click.AsObservable(); }
    bool IsPressed() const { return _held && _over; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    void OnDisable() override;
    void OnDestroy() override { _click.OnCompleted(); }

private:
    Subject<Unit> _click;
    bool _held = false;
    bool _over = false;
};

} // namespace engine
