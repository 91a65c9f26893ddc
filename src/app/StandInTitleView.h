#pragma once

#include "framework/RootView.h"

#include <string_view>

namespace engine {
class Scene;
}

namespace ostrel {

// The first root screen's view until the title screen exists: a scene that says so.
class StandInTitleView final : public RootView {
public:
    static constexpr std::string_view SceneName = "TitleScene";
    static constexpr std::string_view Notice = "Stand-in title screen: the title screen is not built yet.";

    std::optional<PresenterType> RootPresenterAttribute() const override;

    // The scene: the view with its camera and notice, and the activator that starts the client.
    static void BuildScene(engine::Scene& scene);
};

} // namespace ostrel
