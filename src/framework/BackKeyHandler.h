#pragma once

#include "engine/async/Unit.h"
#include "engine/core/Component.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace ostrel {

// Turns each press of the device back key into one event.
class BackKeyHandler final : public engine::Component, public engine::IDisposable {
public:
    // A new object "BackKeyHandler", kept across scene loads, carrying the handler.
    static BackKeyHandler& Instantiate();

    engine::Observable<engine::Unit> BackKeyEvent() const { return _backKeySubject.AsObservable(); }

    // Destroys the handler's object, and with it every subscription tied to it.
    void Dispose() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Subject<engine::Unit> _backKeySubject;
    engine::DisposablePtr _backKeyInput;
};

} // namespace ostrel
