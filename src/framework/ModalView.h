#pragma once

#include "framework/LayerDepth.h"
#include "framework/View.h"

namespace ostrel {

// The view of a modal: it draws between a lower depth bound, which ModalViewDepthManager
// gives it when the modal opens, and an upper bound that it reports.
class ModalView : public View {
public:
    virtual LayerDepth DepthUpperBound() const = 0;
    virtual void SetDepthLowerBound(LayerDepth depth) = 0;
};

} // namespace ostrel
