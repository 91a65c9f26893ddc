/*
 * Runs a stored builder on a new root node inside a creation batch, and destroys the half-built
 * tree if the builder or the batch's completion throws.
 */
#include "engine/scene/GameObjectTemplate.h"

#include "engine/core/CreationBatch.h"
#include "engine/core/Object.h"

#include <stdexcept>

namespace engine {

GameObjectTemplate::GameObjectTemplate(std::string rootName, TransformKind rootKind, Build build)
    : _rootName(std::move(rootName)), _rootKind(rootKind), _build(std::move(build))
{
    // Tests and quotes the members, since both parameters have already been moved from.
    if (!_build)
        throw std::invalid_argument("the builder of template \"" + _rootName + "\" is empty");
}

Node& GameObjectTemplate::Instantiate(Node* parent) const
{
    CreationBatch batch;
    Node& root = Node::Create(_rootName, parent, _rootKind);
    try {
        _build(root);
        batch.Complete();
    } catch (...) {
        DestroyNow(root);
        throw;
    }
    return root;
}

} // namespace engine
