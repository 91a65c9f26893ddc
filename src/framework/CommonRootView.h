#pragma once

#include "framework/CommonNavigatedView.h"
#include "framework/RootView.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"

#include <optional>

namespace ostrel {

// The root view of the common root screen: a background and one page view at a time.
class CommonRootView final : public RootView {
public:
    static constexpr std::string_view SceneName = "CommonRootScene";

    std::optional<PresenterType> RootPresenterAttribute() const override;

    // Shows the background and the root, then the current page, whose camera ends up as the
    // base camera.
    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    // Shows the new page in place of the current one, the two animating side by side; the
    // old page's object is hidden once both are done. A failure keeps the old page current.
    engine::Task<void> SwitchPageAsync(engine::ObjectPtr<View> newView);
    // The first active page view of the scene whose class names a page presenter class.
    bool FindInitialPageView(CommonNavigatedView*& initPageView, std::optional<PresenterType>& presenterType) const;

    View* CurrentView() const { return _currentView.Get(); }
    // Set by the scene.
    void SetBackground(engine::Node* background) { _background = background; }

private:
    engine::ObjectPtr<engine::Node> _background;
    engine::ObjectPtr<View> _currentView;
};

} // namespace ostrel
