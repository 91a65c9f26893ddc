#pragma once

#include "engine/core/Component.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// Reports every time a pointer is pressed and released on it (or on a child without a
// handler of its own). A disabled trigger reports nothing and lets the event go on to its
// parents. The stream completes when the trigger is destroyed.
class PointerClickTrigger : public Component, public IPointerClickHandler {
public:
    Observable<PointerEventData> OnPointerClickAsObservable() const { return _subject.AsObservable(); }

    void OnPointerClick(const PointerEventData& eventData) override { _subject.OnNext(eventData); }

protected:
    void OnDestroy() override { _subject.OnCompleted(); }

private:
    Subject<PointerEventData> _subject;
};

} // namespace engine
