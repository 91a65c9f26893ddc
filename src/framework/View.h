#pragma once

#include "engine/assets/AssetSystem.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/IDisposable.h"
#include "engine/scene/GameObjectTemplate.h"

#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// The address of a view class's object template: its PrefabPath member, inherited from the
// nearest base that declares one.
template <class T> std::optional<std::string> GetPrefabPath()
{
    if constexpr (requires { T::PrefabPath; })
        return std::string(T::PrefabPath);
    else
        return std::nullopt;
}

template <class T> class LazyViewInstances;

// Base of every view: a component that shows a screen and reports the player's actions as
// event streams. A view class names its object template with a static PrefabPath (or its
// scene with a static SceneName, see RootView).
class View : public engine::Component, public engine::IDisposable {
public:
    // Destroys the view's object and with it the view.
    void Dispose() override;
    virtual engine::Task<void> AppearAsync() { return engine::Task<void>::CompletedTask(); }
    virtual engine::Task<void> DisappearAsync() { return engine::Task<void>::CompletedTask(); }

    // Loads a template through the engine's asset catalog and keeps it loaded for the rest of
    // the run; a template loaded before is there at once. No address fails the load.
    static engine::Task<std::shared_ptr<engine::GameObjectTemplate>> LoadPrefabAsync(std::optional<std::string> path);
    template <class T> static engine::Task<std::shared_ptr<engine::GameObjectTemplate>> LoadPrefabAsync()
    {
        return LoadPrefabAsync(GetPrefabPath<T>());
    }

    // A new object from the template, as the parent's last child or a root of the active
    // scene; its root object's T, or null (the object stays) when it has none.
    template <class T>
    static T* InstantiateWithPrefab(const engine::GameObjectTemplate& prefab, engine::Node* parent = nullptr)
    {
        return prefab.Instantiate(parent).GetComponent<T>();
    }

    template <class T>
    static engine::Task<T*> InstantiateWithPrefabAsync(engine::ObjectPtr<engine::Node> parent = nullptr)
    {
        std::shared_ptr<engine::GameObjectTemplate> prefab = co_await LoadPrefabAsync<T>();
        if (!prefab)
            co_return nullptr;
        co_return InstantiateWithPrefab<T>(*prefab, parent.Get());
    }

    // Loads the template once; each walk of the result builds count new objects, one per
    // element as it is reached.
    template <class T> static engine::Task<LazyViewInstances<T>> InstantiateManyWithPrefabAsync(int count)
    {
        std::shared_ptr<engine::GameObjectTemplate> prefab = co_await LoadPrefabAsync<T>();
        co_return LazyViewInstances<T>(std::move(prefab), count);
    }

protected:
    View() = default;
};

// A sequence that builds its elements only as a walk reaches them.
template <class T> class LazyViewInstances {
public:
    class Iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const LazyViewInstances* owner, int index) : _owner(owner), _index(index) { }

        T* operator*() const
        {
            if (!_built) {
                _current = View::InstantiateWithPrefab<T>(*_owner->_prefab);
                _built = true;
            }
            return _current;
        }
        Iterator& operator++()
        {
            ++_index;
            _built = false;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        const LazyViewInstances* _owner = nullptr;
        int _index = 0;
        mutable T* _current = nullptr;
        mutable bool _built = false;
    };

    LazyViewInstances(std::shared_ptr<engine::GameObjectTemplate> prefab, int count)
        : _prefab(std::move(prefab)), _count(count < 0 ? 0 : count)
    {
    }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, _count); }

private:
    std::shared_ptr<engine::GameObjectTemplate> _prefab;
    int _count;
};

} // namespace ostrel
