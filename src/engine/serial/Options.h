#pragma once

namespace engine::serial {

struct Options {
    // Write values of 64 bytes or more as one LZ4 block; read the LZ4 forms as well as plain values.
    bool lz4 = false;
    // Nesting allowance for maps and arrays; deeper input is a read error.
    int maxDepth = 64;
};

} // namespace engine::serial
