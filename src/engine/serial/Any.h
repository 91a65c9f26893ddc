#pragma once

#include "engine/serial/Formatter.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::serial {

// An untyped MessagePack value, for parameters whose shape the receiver checks itself.
// Integers that fit int64 are held as Int; only larger ones as UInt.
class Any {
public:
    using Binary = std::vector<uint8_t>;
    using Array = std::vector<Any>;
    // Entries in wire order; keys of any kind.
    using Map = std::vector<std::pair<Any, Any>>;
    struct Extension {
        int8_t type = 0;
        std::vector<uint8_t> data;
        bool operator==(const Extension&) const = default;
    };

    enum class Kind { Nil, Bool, Int, UInt, Double, String, Binary, Array, Map, Extension };

    Any() = default;
    Any(std::nullptr_t) { }
    Any(bool value) : _value(value) { }
    template <std::integral T>
    requires(!std::same_as<T, bool>) Any(T value)
    {
        if constexpr (std::is_signed_v<T>)
            _value = static_cast<int64_t>(value);
        else
            SetUnsigned(value);
    }
    Any(double value) : _value(value) { }
    Any(const char* value) : _value(std::string(value)) { }
    Any(std::string_view value) : _value(std::string(value)) { }
    Any(std::string value) : _value(std::move(value)) { }
    Any(Binary value) : _value(std::move(value)) { }
    Any(Array value) : _value(std::move(value)) { }
    Any(Map value) : _value(std::move(value)) { }
    Any(Extension value) : _value(std::move(value)) { }

    Kind GetKind() const { return static_cast<Kind>(_value.index()); }
    bool IsNil() const { return GetKind() == Kind::Nil; }

    // Checked conversions: nothing when the value is of another kind or out of range.
    std::optional<bool> TryGetBool() const;
    std::optional<int32_t> TryGetInt32() const;
    std::optional<int64_t> TryGetInt64() const;
    std::optional<uint64_t> TryGetUInt64() const;
    // Any number; integers are converted.
    std::optional<double> TryGetDouble() const;
    std::optional<std::string> TryGetString() const;
    const Binary* TryGetBinary() const;
    const Array* TryGetArray() const;
    const Map* TryGetMap() const;
    const Extension* TryGetExtension() const;

    // The value under a string key of a map (the last one when the key repeats), else null.
    const Any* Find(std::string_view key) const;

    bool operator==(const Any& other) const;

private:
    void SetUnsigned(uint64_t value);

    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Binary, Array, Map, Extension> _value;
};

template <> struct Formatter<Any> {
    static void Serialize(Writer& writer, const Any& value, const Options& options);
    static Any Deserialize(Reader& reader, const Options& options);
};

} // namespace engine::serial
