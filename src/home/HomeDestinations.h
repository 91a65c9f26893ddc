#pragma once

#include "framework/PresenterLocator.h"

#include "engine/async/Task.h"

#include <cstdint>
#include <memory>

namespace ostrel {

// The screens the title and the story select open that belong to the libraries above this one
// (gallery, support menu, survey, the system settings, privacy policy and profile dialogs).
// Those libraries install their own; until they do, the pages are named by class inside the
// common root (and refused while no such page is registered), and the dialogs are message
// dialogs that say what they stand for.
class HomeDestinations {
public:
    virtual ~HomeDestinations() = default;

    virtual PresenterLocator GalleryLocator() const;
    virtual PresenterLocator SupportMenuLocator() const;
    virtual PresenterLocator EnqueteLocator() const;
    virtual engine::Task<void> ShowPrivacyPolicyAsync();
    virtual engine::Task<void> ShowSystemSettingAsync();
    // The profile of the chapter's character.
    virtual engine::Task<void> ShowProfileAsync(int32_t characterId);

    static HomeDestinations& Current();
    // Null puts the stand-ins back; returns the previous one.
    static std::shared_ptr<HomeDestinations> Install(std::shared_ptr<HomeDestinations> destinations);
};

} // namespace ostrel
