#pragma once

#include "engine/render/VolumeComponent.h"

#include <map>
#include <memory>
#include <typeindex>

namespace engine {

// A set of volume components, at most one of each kind, that volumes share.
class VolumeProfile {
public:
    // The profile's component of kind T, made at its defaults when the profile has none.
    template <class T> T& Add()
    {
        auto& slot = _components[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    template <class T> T* Get() const
    {
        auto found = _components.find(std::type_index(typeid(T)));
        return found == _components.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    const std::map<std::type_index, std::unique_ptr<VolumeComponent>>& Components() const { return _components; }

private:
    std::map<std::type_index, std::unique_ptr<VolumeComponent>> _components;
};

} // namespace engine
