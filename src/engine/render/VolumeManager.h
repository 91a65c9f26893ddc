#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/render/VolumeComponent.h"

#include <map>
#include <memory>
#include <typeindex>

namespace engine {

// Per loop: the stack of volume settings in effect, one component of each kind any volume has
// carried, blended from the enabled volumes each time Update runs (the renderer runs it once a
// frame, before it draws). A stack component, once made, stays the same object, so code may
// look it up once and keep it.
class VolumeManager {
public:
    explicit VolumeManager(FrameLoop& loop) : _loop(loop) { }

    template <class T> T* GetComponent() const
    {
        auto found = _stack.find(std::type_index(typeid(T)));
        return found == _stack.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    void Update();

private:
    FrameLoop& _loop;
    std::map<std::type_index, std::unique_ptr<VolumeComponent>> _stack;
};

} // namespace engine
