#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class SceneRegistry;

// A set of root nodes in order. Made and removed by the SceneRegistry; a holder of the
// shared pointer keeps a valid, empty object after the scene is unloaded.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }
    // The scene whose nodes survive every unload.
    bool IsPersistent() const { return _persistent; }

    size_t RootCount() const { return _roots.size(); }
    Node& Root(size_t index) const { return *_roots.at(index); }
    std::vector<Node*> RootNodes() const;
    // A node by path from the roots, "Root/child/grandchild"; inactive nodes included.
    Node* Find(std::string_view path) const;

    SceneRegistry& Registry() const { return *_registry; }

private:
    friend class Node;
    friend class SceneRegistry;

    Scene(std::string name, SceneRegistry& registry, bool persistent);

    std::string _name;
    SceneRegistry* _registry;
    bool _loaded = true;
    bool _persistent;
    std::vector<std::unique_ptr<Node>> _roots;
};

} // namespace engine
