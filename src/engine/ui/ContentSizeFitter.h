#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

// Resizes its own rectangle to its preferred size (usually its layout group's), so that a
// scroll view's content grows with its cells. Runs before the layout group on its node
// arranges the children, and every LateUpdate.
class ContentSizeFitter : public Component {
public:
    enum class FitMode : uint8_t { Unconstrained, PreferredSize };

    FitMode HorizontalFit() const { return _horizontalFit; }
    FitMode VerticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode mode) { _horizontalFit = mode; }
    void SetVerticalFit(FitMode mode) { _verticalFit = mode; }

    void FitNow();

protected:
    void LateUpdate() override { FitNow(); }

private:
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

} // namespace engine
