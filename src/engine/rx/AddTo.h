#pragma once

#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/IDisposable.h"

namespace engine {

// Hands the disposable to a group that disposes it; returns it for further use.
DisposablePtr AddTo(DisposablePtr disposable, CompositeDisposable& disposables);

} // namespace engine
