#pragma once

namespace engine {

// The value of a signal that carries no data.
struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

} // namespace engine
