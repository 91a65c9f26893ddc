/*
 * Writes the stored layer to the node's camera on enabling and after SetDepth: layer 5 gives 0.5.
 */
#include "framework/UICamera.h"

namespace ostrel {

void UICamera::SetDepth(LayerDepth depth)
{
    _depth = depth;
    ApplyDepth();
}

void UICamera::ApplyDepth() const
{
    if (engine::Camera* camera = Camera())
        camera->SetDepth(static_cast<float>(static_cast<int32_t>(_depth)) * 0.1f);
}

} // namespace ostrel
