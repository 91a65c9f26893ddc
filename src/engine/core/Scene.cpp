/*
 * Builds scenes and finds nodes by path, matching the first segment among the roots and leaving
 * the rest to Node::Find.
 */
#include "engine/core/Scene.h"

#include "engine/core/Node.h"

namespace engine {

Scene::Scene(std::string name, SceneRegistry& registry, bool persistent)
    : _name(std::move(name)), _registry(&registry), _persistent(persistent)
{
}

// Defined here because destroying the roots needs the complete Node type.
Scene::~Scene() = default;

std::vector<Node*> Scene::RootNodes() const
{
    std::vector<Node*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots)
        roots.push_back(root.get());
    return roots;
}

Node* Scene::Find(std::string_view path) const
{
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    if (rootName.empty())
        return nullptr;
    for (const auto& root : _roots) {
        if (root->Name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        // The first root of that name decides; a later namesake is not tried, even when this finds
        // nothing.
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

} // namespace engine
