#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class Material;

// Draws a quad in world space: one unit square centred on its node, sized by the node's world
// scale, showing the material's main texture tinted by the material's colour. Every base camera
// draws the enabled renderers on active nodes, after clearing and before its canvases.
class MeshRenderer final : public Component {
public:
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

private:
    std::shared_ptr<Material> _material;
};

} // namespace engine
