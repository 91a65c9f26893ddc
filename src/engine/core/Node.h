#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class FrameLoop;
class Scene;
class Transform;
class RectTransform;

enum class TransformKind : uint8_t { Plain, Rect };

// An object in a scene: a name, an active flag, children in order, and components (the
// first of which is its Transform or RectTransform). A node is owned by its parent, or by
// its scene when it is a root; destroy it with Destroy/DestroyNow.
class Node final : public Object {
public:
    using ListenerId = uint64_t;

    // A new node under the parent (last child), or a new root of the active scene when
    // there is no parent (a scene named "Untitled" is made when no scene is loaded).
    static Node& Create(std::string name, Node* parent = nullptr, TransformKind kind = TransformKind::Plain);
    static Node& CreateRect(std::string name, Node* parent = nullptr)
    {
        return Create(std::move(name), parent, TransformKind::Rect);
    }
    // A new root, last in the scene's root list. The scene must be loaded.
    static Node& CreateIn(Scene& scene, std::string name, TransformKind kind = TransformKind::Plain);

    ~Node() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    // Null when the node has a plain Transform.
    RectTransform* GetRectTransform() const;
    Scene& GetScene() const { return *_scene; }
    // The loop the node belongs to, for life: its scene's. Its components, and code acting
    // for it, use this loop rather than FrameLoop::Current().
    FrameLoop& Loop() const;

    Node* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    Node& Child(size_t index) const { return *_children.at(index); }
    std::vector<Node*> Children() const;
    // Null parent makes the node a root of its scene (last). keepWorld keeps its world
    // position and scale; otherwise its local values are kept. A parent that is the node
    // itself or one of its descendants, a destroyed one, or one of another loop throws
    // std::invalid_argument.
    void SetParent(Node* parent, bool keepWorld = false);
    // Position among its siblings (or among its scene's roots); clamped to the valid range.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(SiblingCount() - 1); }
    // Strict descendant: false for the node itself.
    bool IsDescendantOf(const Node& ancestor) const;

    // A descendant by relative path of child names, "a/b/c"; inactive nodes included; the
    // first child of a matching name is taken at each step. Null when nothing matches or
    // the path is empty.
    Node* Find(std::string_view path) const;
    // Names from the root down to this node, joined with '/'.
    std::string GetPath() const;

    // Constructs T(args...) on this node, then runs its OnCreate and OnEnable (held back
    // inside a CreationBatch). A node being destroyed throws std::logic_error. Destroying the
    // component or its node from its OnCreate or OnEnable waits for the end of the frame, so
    // the component returned is alive (IsDestroyPending() on it or its node tells).
    template <class T, class... Args> T& AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This node and its descendants, depth first (pre-order). Without includeInactive,
    // nodes inactive in the hierarchy (and everything under them) are skipped.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This node, then its parent, up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Called when the node is destroyed, after its components' OnDestroy.
    ListenerId AddDestroyedListener(std::function<void()> listener);
    void RemoveDestroyedListener(ListenerId id);

private:
    friend class Component;
    friend class ComponentUpdater;
    friend class Scene;
    friend class SceneRegistry;
    friend class CreationBatch;
    friend void DestroyNow(Node& node);
    friend void DestroyNow(Component& component);

    // Makes Component's constructor see the node it is built for.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Node& node);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Node* _previous;
    };
    static Node* ConstructingNode();

    Node(std::string name, Scene& scene, Node* parent, TransformKind kind);

    void ThrowIfDestroying() const;
    void AttachComponent(std::unique_ptr<Component> component);
    // OnCreate, then OnEnable when due; for components a CreationBatch held back, later.
    // The component counts as being created until both have run.
    void CreateHeld(Component& component);
    int SiblingCount() const;
    std::vector<std::unique_ptr<Node>>& OwnerList();
    std::unique_ptr<Node> DetachFromOwner();
    void RefreshActiveInHierarchy();
    void SetSceneRecursive(Scene& scene);
    void DestroyTree();
    // Whether the node, or a node under it, is running destroy callbacks or the creation
    // callbacks of a component (OnCreate, first OnEnable) right now.
    static bool IsBusyBelow(const Node& node);
    static bool IsBeingCreated(const Component& component);
    static bool IsBusyIn(const Scene& scene);

    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const;

    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    Scene* _scene;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    std::vector<std::pair<ListenerId, std::function<void()>>> _destroyedListeners;
    ListenerId _nextListenerId = 1;
};

template <class T, class... Args> T& Node::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    static_assert(!std::is_base_of_v<Transform, T>, "a node's Transform comes with the node");
    ThrowIfDestroying();
    std::unique_ptr<T> component;
    {
        ConstructionScope scope(*this);
        component = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T& reference = *component;
    AttachComponent(std::move(component));
    return reference;
}

template <class T> T* Node::GetComponent() const
{
    for (const auto& component : _components)
        if (!component->_destroyed)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
    return nullptr;
}

template <class T> std::vector<T*> Node::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& component : _components)
        if (!component->_destroyed)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                found.push_back(typed);
    return found;
}

template <class T> T* Node::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !_activeInHierarchy)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (const auto& child : _children)
        if (T* found = child->GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T> std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
}

template <class T> void Node::CollectInChildren(std::vector<T*>& found, bool includeInactive) const
{
    if (!includeInactive && !_activeInHierarchy)
        return;
    for (const auto& component : _components)
        if (!component->_destroyed)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                found.push_back(typed);
    for (const auto& child : _children)
        child->CollectInChildren(found, includeInactive);
}

template <class T> T* Node::GetComponentInParent(bool includeInactive) const
{
    for (const Node* node = this; node; node = node->_parent)
        if (includeInactive || node->_activeInHierarchy)
            if (T* found = node->GetComponent<T>())
                return found;
    return nullptr;
}

} // namespace engine
