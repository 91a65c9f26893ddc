#pragma once

#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <memory>
#include <utility>

namespace engine {

// The value stream of a control: the control's current value at once on subscribing, then
// every reported change. Subscribing after the control is gone only completes.
template <class T, class Control, class Read>
Observable<T> CurrentValueThenChanges(const Control& control, const Subject<T>& changes, Read read)
{
    return Observable<T>([self = ObjectPtr<const Control>(&control), changes = changes.AsObservable(),
                             read = std::move(read)](std::shared_ptr<Observer<T>> observer) -> DisposablePtr {
        const Control* current = self.Get();
        if (!current) {
            observer->OnCompleted();
            return Disposable::Empty();
        }
        observer->OnNext(read(*current));
        return changes.Subscribe(std::move(observer));
    });
}

} // namespace engine
