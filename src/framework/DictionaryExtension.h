#pragma once

#include "framework/ParameterMap.h"

#include "engine/serial/Any.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

class DictionaryExtension {
public:
    // The value under the key when it is present and a TValue. None counts as absent. A
    // value from the wire is taken when it holds a TValue's kind and fits it (a wire 5 reads
    // as int32_t 5), since a server cannot name C++ types.
    template <class TValue> static std::optional<TValue> TryGetValue(const ParameterMap& map, const std::string& key)
    {
        auto found = map.find(key);
        if (found == map.end())
            return std::nullopt;
        if (const TValue* value = std::any_cast<TValue>(&found->second))
            return *value;
        if (const auto* wire = std::any_cast<engine::serial::Any>(&found->second))
            return FromWire<TValue>(*wire);
        return std::nullopt;
    }

private:
    template <class TValue> static std::optional<TValue> FromWire(const engine::serial::Any& wire)
    {
        if constexpr (std::same_as<TValue, bool>)
            return wire.TryGetBool();
        else if constexpr (std::same_as<TValue, int32_t>)
            return wire.TryGetInt32();
        else if constexpr (std::same_as<TValue, int64_t>)
            return wire.TryGetInt64();
        else if constexpr (std::same_as<TValue, double>)
            return wire.TryGetDouble();
        else if constexpr (std::same_as<TValue, std::string>)
            return wire.TryGetString();
        else
            return std::nullopt;
    }
};

} // namespace ostrel
