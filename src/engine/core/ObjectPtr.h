#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// A weak handle to a Node or Component: null once the object has been destroyed.
// Main thread only, like the objects themselves.
template <class T> class ObjectPtr {
public:
    ObjectPtr() = default;
    ObjectPtr(std::nullptr_t) { }
    ObjectPtr(T* object) : _object(object)
    {
        if (object)
            _life = static_cast<const Object*>(object)->_life;
    }
    ObjectPtr(T& object) : ObjectPtr(&object) { }

    template <class U>
    requires std::is_convertible_v<U*, T*> ObjectPtr(const ObjectPtr<U>& other) : ObjectPtr(other.Get()) { }

    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { *this = ObjectPtr(); }

    // Two handles are equal when they read the same object (two dead handles are equal).
    template <class U> bool operator==(const ObjectPtr<U>& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* _object = nullptr;
    std::weak_ptr<const bool> _life;
};

} // namespace engine
