#pragma once

#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/IDisposable.h"

namespace engine {

class Node;

// Hands the disposable to a group that disposes it; returns it for further use.
DisposablePtr AddTo(DisposablePtr disposable, CompositeDisposable& disposables);

// Disposes it when the node is destroyed (after the node's components' OnDestroy), so a
// subscription made for an object ends with the object; returns it for further use.
DisposablePtr AddTo(DisposablePtr disposable, Node& node);

} // namespace engine
