#pragma once

#include "framework/PresenterLocator.h"

#include "engine/async/Task.h"

#include <memory>

namespace ostrel {

// The screens the story player opens that belong to the libraries above this one: the system
// settings and name setting dialogs and the survey page. Those libraries install their own;
// until they do, the dialogs are message dialogs that say what they stand for and the survey
// is named by class inside the common root.
class StoryDestinations {
public:
    virtual ~StoryDestinations() = default;

    virtual engine::Task<void> ShowSystemSettingAsync();
    virtual engine::Task<void> ShowNameSettingAsync();
    virtual PresenterLocator EnqueteLocator() const;

    static StoryDestinations& Current();
    // Null puts the stand-ins back; returns the previous one.
    static std::shared_ptr<StoryDestinations> Install(std::shared_ptr<StoryDestinations> destinations);
};

} // namespace ostrel
