#pragma once

#include "engine/rx/Observable.h"

namespace engine {

// A stream that never emits and never ends.
template <class T> Observable<T> Never()
{
    return Observable<T>();
}

} // namespace engine
