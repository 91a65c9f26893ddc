/*
 * Ties a disposable's end to that of a group or a node.
 */
#include "engine/rx/AddTo.h"

#include "engine/core/Node.h"

namespace engine {

DisposablePtr AddTo(DisposablePtr disposable, CompositeDisposable& disposables)
{
    disposables.Add(disposable);
    return disposable;
}

DisposablePtr AddTo(DisposablePtr disposable, Node& node)
{
    // The listener calls through the pointer, so null is never registered.
    if (disposable)
        node.AddDestroyedListener([disposable] { disposable->Dispose(); });
    return disposable;
}

} // namespace engine
