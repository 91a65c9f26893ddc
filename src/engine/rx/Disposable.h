#pragma once

#include "engine/rx/IDisposable.h"

#include <functional>

namespace engine {

// Factories for disposables that are not subscriptions.
class Disposable {
public:
    // Runs action at the first Dispose only.
    static DisposablePtr Create(std::function<void()> action);
    // Does nothing when disposed.
    static DisposablePtr Empty();
};

} // namespace engine
