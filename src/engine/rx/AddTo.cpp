#include "engine/rx/AddTo.h"

namespace engine {

DisposablePtr AddTo(DisposablePtr disposable, CompositeDisposable& disposables)
{
    disposables.Add(disposable);
    return disposable;
}

} // namespace engine
