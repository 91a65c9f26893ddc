#pragma once

#include "engine/core/FrameLoop.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Resources built into the application, by path, ready at once: what runs before any asset
// catalog can be read (the splash). A per-loop service; the application registers them.
class BuiltInResources {
public:
    explicit BuiltInResources(FrameLoop&) { }

    // Replaces a resource at the same path.
    template <class T> void Register(std::string path, std::shared_ptr<const T> resource)
    {
        _resources[std::move(path)] = std::move(resource);
    }
    // Null when nothing of that type is at the path.
    template <class T> std::shared_ptr<const T> Load(std::string_view path) const
    {
        auto found = _resources.find(path);
        if (found == _resources.end())
            return nullptr;
        const auto* resource = std::any_cast<std::shared_ptr<const T>>(&found->second);
        return resource ? *resource : nullptr;
    }

private:
    std::map<std::string, std::any, std::less<>> _resources;
};

} // namespace engine
