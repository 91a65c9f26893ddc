#pragma once

#include "framework/EmptyValue.h"

#include <any>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace ostrel {

// The parameters handed to a dialog and the result it hands back: values of any type by
// exact key, each key present at most once.
class LocatorParameters {
public:
    LocatorParameters() = default;
    // Each pair is added in order, so a repeated key fails as Add does.
    LocatorParameters(std::initializer_list<std::pair<std::string, std::any>> entries);

    // Throws std::invalid_argument when the key is present already. Text literals are
    // stored as std::string.
    template <class T> void Add(const std::string& key, T value) { AddValue(key, std::any(std::move(value))); }

    // The value under the key when it is present and of exactly type T; otherwise T's empty
    // value (none, 0, false, transparent black). Never fails.
    template <class T> T Get(const std::string& key) const
    {
        auto found = _parameters.find(key);
        if (found != _parameters.end())
            if (const T* value = std::any_cast<T>(&found->second))
                return *value;
        return EmptyValue<T>();
    }

    // Whether the key is present, whatever its value.
    bool Haskey(const std::string& key) const { return _parameters.contains(key); }

private:
    void AddValue(const std::string& key, std::any value);

    std::map<std::string, std::any> _parameters;
};

} // namespace ostrel
