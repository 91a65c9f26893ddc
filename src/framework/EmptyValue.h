#pragma once

#include "engine/core/Color.h"

namespace ostrel {

// What a typed read of a missing parameter yields: the type's zero value. A colour's is
// transparent black, not the white a default engine::Color holds.
template <class T> T EmptyValue()
{
    return T {};
}

template <> inline engine::Color EmptyValue<engine::Color>()
{
    return engine::Color::Clear();
}

} // namespace ostrel
