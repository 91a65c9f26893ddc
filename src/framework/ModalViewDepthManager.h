#pragma once

#include "framework/LayerDepth.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <vector>

namespace ostrel {

class ModalView;

// Gives each opening modal view a depth above every modal view still alive, so a later
// dialog draws over an earlier one. One per frame loop.
class ModalViewDepthManager {
public:
    explicit ModalViewDepthManager(engine::FrameLoop&) { }

    static ModalViewDepthManager& Instance(engine::FrameLoop& loop);

    // Sets the view's lower bound to one past the highest upper bound of the live modal views
    // (ModalBase at least), then registers the view. Destroyed views are forgotten first.
    void SetModalViewDepth(ModalView& view);

private:
    static LayerDepth NextModalCameraDepth(LayerDepth depth) { return depth + 1; }

    std::vector<engine::ObjectPtr<ModalView>> _modalViews;
};

} // namespace ostrel
