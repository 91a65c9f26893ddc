/*
 * Builds, rearranges, activates and tears down the node tree of a scene. Ownership lies in lists
 * of unique_ptr, a parent's children or a scene's roots, while the raw parent and scene pointers
 * mirror it, so a move has to update both sides. Component callbacks may re-enter this code and
 * change the tree, so walks that run them use handles or search again after each call. Per-thread
 * lists record the nodes being destroyed and the components being created, and DestroyNow consults
 * them to put off freeing anything still in use.
 */
#include "engine/core/Node.h"

#include "engine/core/ComponentUpdater.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace engine {

namespace {

// Set while a ConstructionScope is alive and null otherwise, so a component can learn its node
// during construction without taking it as an argument.
thread_local Node* t_constructingNode = nullptr;
// Nodes whose destruction is running, innermost last.
thread_local std::vector<Node*> t_destroying;
// Components whose OnCreate or first OnEnable is running: AddComponent still hands them out
// afterwards.
thread_local std::vector<Component*> t_creating;

// Lists a component as being created for the length of a scope, including when a callback throws.
// The destructor removes it by address and never dereferences it, because CreateHeld may already
// have freed the component by then.
class CreatingScope {
public:
    explicit CreatingScope(Component& component) : _component(&component) { t_creating.push_back(_component); }
    ~CreatingScope() { std::erase(t_creating, _component); }
    CreatingScope(const CreatingScope&) = delete;
    CreatingScope& operator=(const CreatingScope&) = delete;

private:
    Component* _component;
};

// Works per axis so that one flattened axis does not spoil the others: (4, 2, 1) divided by (2, 0,
// 1) gives (2, 0, 1), with no infinity or NaN.
Vector3 DivideOrZero(Vector3 value, Vector3 divisor)
{
    auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {divide(value.x, divisor.x), divide(value.y, divisor.y), divide(value.z, divisor.z)};
}

} // namespace

Node::ConstructionScope::ConstructionScope(Node& node) : _previous(t_constructingNode)
{
    t_constructingNode = &node;
}

// Restores the earlier node rather than null, since a component's constructor may itself create a
// node or component and must find its own node current again afterwards.
Node::ConstructionScope::~ConstructionScope()
{
    t_constructingNode = _previous;
}

Node* Node::ConstructingNode()
{
    return t_constructingNode;
}

// The node is in no owner's list yet; Create and CreateIn add it once this returns, so an
// exception here leaves the tree as it was. The initial hierarchy state comes from the parent
// alone because a new node's own flag is true.
Node::Node(std::string name, Scene& scene, Node* parent, TransformKind kind)
    : _name(std::move(name)), _activeInHierarchy(!parent || parent->_activeInHierarchy), _scene(&scene), _parent(parent)
{
    Loop().Service<ComponentUpdater>();
    std::unique_ptr<Transform> transform;
    {
        ConstructionScope scope(*this);
        if (kind == TransformKind::Rect)
            transform = std::make_unique<RectTransform>();
        else
            transform = std::make_unique<Transform>();
    }
    // Taken before the move below empties the unique_ptr. The first entry of _components owns the
    // transform; this is only a shortcut to it.
    _transform = transform.get();
    _transform->_created = true; // nothing to call back, batch or not
    _components.push_back(std::move(transform));
    _transform->RefreshEnabled();
}

Node::~Node() = default;

Node& Node::Create(std::string name, Node* parent, TransformKind kind)
{
    if (!parent)
        return CreateIn(SceneRegistry::Current().ActiveOrDefaultScene(), std::move(name), kind);
    // A child added after DestroyTree has finished its loop over the children would be freed
    // without its destroy callbacks, so a parent in destruction is refused.
    parent->ThrowIfDestroying();
    std::unique_ptr<Node> node(new Node(std::move(name), *parent->_scene, parent, kind));
    Node& reference = *node;
    parent->_children.push_back(std::move(node));
    return reference;
}

Node& Node::CreateIn(Scene& scene, std::string name, TransformKind kind)
{
    if (!scene.IsLoaded())
        throw std::invalid_argument("cannot create a node in the unloaded scene \"" + scene.Name() + "\"");
    std::unique_ptr<Node> node(new Node(std::move(name), scene, nullptr, kind));
    Node& reference = *node;
    scene._roots.push_back(std::move(node));
    return reference;
}

void Node::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

// An unchanged result ends the walk, because the state of everything below depends on it:
// SetActive(true) under an inactive parent computes false again and calls nothing. Each level
// recomputes from the current flags instead of receiving a value, so a callback that toggles a
// node midway is respected.
void Node::RefreshActiveInHierarchy()
{
    bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy)
        return;
    _activeInHierarchy = active;
    // Callbacks may add, move or destroy objects, so walk handles taken beforehand.
    std::vector<ObjectPtr<Component>> components;
    components.reserve(_components.size());
    for (const auto& component : _components)
        components.emplace_back(component.get());
    std::vector<ObjectPtr<Node>> children;
    children.reserve(_children.size());
    for (const auto& child : _children)
        children.emplace_back(child.get());
    for (const auto& component : components)
        if (Component* live = component.Get())
            live->RefreshEnabled();
    // A child that a callback moved elsewhere is skipped, since SetParent has already refreshed it
    // under its new parent.
    for (const auto& child : children)
        if (Node* live = child.Get(); live && live->_parent == this)
            live->RefreshActiveInHierarchy();
}

FrameLoop& Node::Loop() const
{
    return _scene->Registry().Loop();
}

RectTransform* Node::GetRectTransform() const
{
    return dynamic_cast<RectTransform*>(_transform);
}

std::vector<Node*> Node::Children() const
{
    std::vector<Node*> children;
    children.reserve(_children.size());
    for (const auto& child : _children)
        children.push_back(child.get());
    return children;
}

// All checks come before the first change, so a rejected call leaves the tree intact. Passing the
// current parent returns early and keeps the sibling position.
void Node::SetParent(Node* parent, bool keepWorld)
{
    ThrowIfDestroying();
    if (parent) {
        if (parent == this || parent->IsDescendantOf(*this))
            throw std::invalid_argument("node \"" + _name + "\" cannot be parented under itself");
        if (parent->_destroying)
            throw std::invalid_argument("node \"" + _name + "\" cannot be parented under a destroyed node");
        if (&parent->Loop() != &Loop())
            throw std::invalid_argument("node \"" + _name + "\" cannot be parented under a node of another loop");
    }
    if (parent == _parent)
        return;
    // Read while the node still hangs under its old parent, as world values depend on the chain
    // above.
    Vector3 worldPosition = _transform->WorldPosition();
    Vector3 worldScale = _transform->WorldScale();

    // Must come before _parent changes, because OwnerList uses _parent to choose the list to
    // search.
    std::unique_ptr<Node> self = DetachFromOwner();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
        if (parent->_scene != _scene)
            SetSceneRecursive(*parent->_scene);
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    if (keepWorld) {
        // A world scale of 6 under a parent scale of 2 becomes a local scale of 3. On an axis
        // where the parent's scale is 0, the local scale becomes 0 and the world scale cannot be
        // kept.
        Vector3 parentScale = parent ? parent->_transform->WorldScale() : Vector3::One();
        _transform->SetLocalScale(DivideOrZero(worldScale, parentScale));
        _transform->SetWorldPosition(worldPosition);
    }
    // Comes last because it can run callbacks, which should see the new parent, scene and
    // transform values.
    RefreshActiveInHierarchy();
}

int Node::SiblingCount() const
{
    return static_cast<int>(_parent ? _parent->_children.size() : _scene->_roots.size());
}

std::vector<std::unique_ptr<Node>>& Node::OwnerList()
{
    return _parent ? _parent->_children : _scene->_roots;
}

int Node::SiblingIndex() const
{
    auto& siblings = const_cast<Node*>(this)->OwnerList();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index)
{
    auto& siblings = OwnerList();
    int current = SiblingIndex();
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current < 0 || current == target)
        return;
    // Rotating only the span between the two positions keeps the others in order: in A B C D,
    // moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
    auto first = siblings.begin();
    if (current < target)
        std::rotate(first + current, first + current + 1, first + target + 1);
    else
        std::rotate(first + target, first + current, first + current + 1);
}

// The caller receives ownership and must store the node in another list or let it be freed.
// _parent and _scene still hold their old values afterwards.
std::unique_ptr<Node> Node::DetachFromOwner()
{
    auto& siblings = OwnerList();
    auto position
        = std::find_if(siblings.begin(), siblings.end(), [this](const auto& node) { return node.get() == this; });
    if (position == siblings.end())
        throw std::logic_error("node \"" + _name + "\" is missing from its owner");
    std::unique_ptr<Node> self = std::move(*position);
    siblings.erase(position);
    return self;
}

void Node::SetSceneRecursive(Scene& scene)
{
    _scene = &scene;
    for (auto& child : _children)
        child->SetSceneRecursive(scene);
}

bool Node::IsDescendantOf(const Node& ancestor) const
{
    for (const Node* node = _parent; node; node = node->_parent)
        if (node == &ancestor)
            return true;
    return false;
}

// For "a/b" the first pass takes "a" and leaves "b", the second takes "b" and leaves nothing,
// which ends the loop. There is no backtracking: if the first child "a" has no "b", a later
// sibling also named "a" is not tried.
Node* Node::Find(std::string_view path) const
{
    if (path.empty())
        return nullptr;
    const Node* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (slash != std::string_view::npos && path.empty())
            return nullptr; // a trailing slash names nothing
        const Node* next = nullptr;
        for (const auto& child : node->_children)
            if (child->_name == name) {
                next = child.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return const_cast<Node*>(node);
}

std::string Node::GetPath() const
{
    std::string path = _name;
    for (const Node* node = _parent; node; node = node->_parent)
        path = node->_name + "/" + path;
    return path;
}

void Node::ThrowIfDestroying() const
{
    if (_destroying)
        throw std::logic_error("node \"" + _name + "\" is destroyed");
}

void Node::AttachComponent(std::unique_ptr<Component> component)
{
    Component& added = *component;
    // Stored before any callback runs, so OnCreate can already find the component through its
    // node.
    _components.push_back(std::move(component));
    if (CreationBatch* batch = CreationBatch::Current())
        batch->Hold(added);
    else
        CreateHeld(added);
}

void Node::CreateHeld(Component& component)
{
    component._created = true;
    CreatingScope creating(component);
    try {
        component.OnCreate();
    } catch (...) {
        // The caller never gets the half-made component, so it does not stay on the node.
        std::erase_if(_components, [&](const auto& c) { return c.get() == &component; });
        throw;
    }
    // Still inside the creating scope, so a DestroyNow from the first OnEnable is deferred. One
    // made in OnCreate was deferred too, which keeps the component alive up to here.
    component.RefreshEnabled();
}

// Ids count up from 1 and are not handed out again, so removing with an old id cannot hit a newer
// listener.
Node::ListenerId Node::AddDestroyedListener(std::function<void()> listener)
{
    ListenerId id = _nextListenerId++;
    _destroyedListeners.emplace_back(id, std::move(listener));
    return id;
}

void Node::RemoveDestroyedListener(ListenerId id)
{
    std::erase_if(_destroyedListeners, [id](const auto& entry) { return entry.first == id; });
}

// The node is freed before this returns or rethrows, so the caller must not touch it afterwards.
// DestroyNow first makes sure that nothing at or below the node is busy.
void Node::DestroyTree()
{
    // A callback that throws does not stop the destruction: the rest still runs, the node
    // still goes, and the first exception is rethrown afterwards.
    std::exception_ptr firstError;
    auto guarded = [&firstError](auto&& callback) {
        try {
            callback();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    };
    // Set before any callback, so that from here on AddComponent, Create under this node and
    // SetParent throw, and another DestroyNow returns at once.
    _destroying = true;
    t_destroying.push_back(this);
    // Children first. DestroyNow defers a node while one of its descendants is being
    // destroyed, so no child here is half way through its own destruction.
    for (;;) {
        // Searches from the start each time, since a destroyed child removes itself and callbacks
        // may change the list. A child whose callback throws is still removed before the exception
        // arrives here, so the loop moves on.
        auto next
            = std::find_if(_children.begin(), _children.end(), [](const auto& child) { return !child->_destroying; });
        if (next == _children.end())
            break;
        Node* child = next->get();
        guarded([child] { child->DestroyTree(); });
    }
    // DestroyNow on a component leaves the list alone while the node is being destroyed, so the
    // indices hold even if a callback destroys a sibling component.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* component = _components[i].get();
        guarded([component] { component->RunDestroyCallbacks(); });
    }
    // Moved out so listeners can add or remove entries during the loop. One added now is not
    // called, and removing one no longer stops it.
    auto listeners = std::move(_destroyedListeners);
    _destroyedListeners.clear();
    for (auto& entry : listeners)
        guarded(entry.second);
    // Handles to the node resolve until this point, so the callbacks and listeners above can still
    // reach it through them.
    EndLife();
    std::erase(t_destroying, this);
    std::unique_ptr<Node> self = DetachFromOwner();
    // Runs this node's destructor; only local variables may be used from here on.
    self.reset();
    if (firstError)
        std::rethrow_exception(firstError);
}

// In a tree A/B/C, while C runs its OnDestroy, this is true for A, B and C but false for a sibling
// of C, which can go at once. Only work on the calling thread is seen.
bool Node::IsBusyBelow(const Node& node)
{
    auto atOrBelow = [&node](const Node& other) { return &other == &node || other.IsDescendantOf(node); };
    return std::any_of(t_destroying.begin(), t_destroying.end(), [&](Node* busy) { return atOrBelow(*busy); })
        || std::any_of(
            t_creating.begin(), t_creating.end(), [&](Component* busy) { return atOrBelow(busy->GetNode()); });
}

bool Node::IsBeingCreated(const Component& component)
{
    return std::find(t_creating.begin(), t_creating.end(), &component) != t_creating.end();
}

// Compares the scene each node belongs to now, so a node moved by SetParent counts for its new
// scene.
bool Node::IsBusyIn(const Scene& scene)
{
    return std::any_of(
               t_destroying.begin(), t_destroying.end(), [&scene](Node* busy) { return busy->_scene == &scene; })
        || std::any_of(t_creating.begin(), t_creating.end(),
            [&scene](Component* busy) { return &busy->GetNode().GetScene() == &scene; });
}

} // namespace engine
