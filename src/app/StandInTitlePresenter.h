#pragma once

#include "framework/RootPresenter.h"

namespace ostrel {

// The first root screen until the title screen exists: it takes the view of the scene it
// started from and does nothing else.
class StandInTitlePresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap> parameters) override;
};

} // namespace ostrel
