#pragma once

#include "framework/PresenterType.h"
#include "framework/View.h"

#include "engine/core/Camera.h"
#include "engine/core/ObjectPtr.h"

#include <optional>

namespace ostrel {

// The view of one page of the common root. A page view class names its page presenter by
// overriding CommonNavigatedPresenterAttribute.
class CommonNavigatedView : public View {
public:
    virtual std::optional<PresenterType> CommonNavigatedPresenterAttribute() const { return std::nullopt; }

    // The common set-up hook; a page view's own set-up calls it first.
    virtual void Initialize() { }
    // Makes the page's camera the base camera.
    engine::Task<void> AppearAsync() override;

    // Set by the page's template.
    void SetBaseCameraData(engine::Camera* camera) { _baseCameraData = camera; }

private:
    engine::ObjectPtr<engine::Camera> _baseCameraData;
};

} // namespace ostrel
