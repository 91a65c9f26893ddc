#pragma once

#include "framework/LayerDepth.h"

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace ostrel {

// Gives the camera on its node a drawing depth from the layer scale: a tenth of the layer.
class UICamera final : public engine::Component {
public:
    explicit UICamera(LayerDepth depth = LayerDepth::UIContentsMain) : _depth(depth) { }

    // The camera on the same node; null when there is none.
    engine::Camera* Camera() const { return GetNode().GetComponent<engine::Camera>(); }

    LayerDepth Depth() const { return _depth; }
    void SetDepth(LayerDepth depth);

protected:
    void OnEnable() override { ApplyDepth(); }

private:
    void ApplyDepth() const;

    LayerDepth _depth;
};

} // namespace ostrel
