#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Node.h"

#include <functional>
#include <string>

namespace engine {

// An object template: code that builds a tree of nodes and components under a root node,
// the way a designed object would be stored as data. Loaded by address like any asset
// (see TemplateRegistry) and instantiated any number of times.
class GameObjectTemplate final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Template;
    using Build = std::function<void(Node& root)>;

    GameObjectTemplate(std::string rootName, TransformKind rootKind, Build build);

    AssetKind Kind() const override { return StaticKind; }
    const std::string& RootName() const { return _rootName; }

    // Builds a new tree as the last child of the parent, or as a root of the active scene.
    // Its components get OnCreate and OnEnable once the whole tree is built. If building
    // throws, the partial tree is destroyed and the exception passes on.
    Node& Instantiate(Node* parent = nullptr) const;

private:
    std::string _rootName;
    TransformKind _rootKind;
    Build _build;
};

inline Node& Instantiate(const GameObjectTemplate& objectTemplate, Node* parent = nullptr)
{
    return objectTemplate.Instantiate(parent);
}

} // namespace engine
