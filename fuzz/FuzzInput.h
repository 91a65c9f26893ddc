#pragma once

// What the fuzz targets share: views of the input and the properties that must hold for every
// input a decoder accepts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace fuzz {

inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return {data, size};
}

inline std::string_view Text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A broken property is a finding like a crash: stop, so that the fuzzer keeps the input.
inline void Require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

} // namespace fuzz
