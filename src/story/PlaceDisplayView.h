#pragma once

#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

// The place-name banner, shown once when a paragraph names a place. Inactive otherwise.
class PlaceDisplayView final : public View {
public:
    static constexpr std::string_view AnimationName = "Story_SpotName_appear";
    // Auto mode runs the banner this many times faster.
    static constexpr float AutoSpeed = 6.0f;

    // Shows the place and completes when its animation has reached its end; not cancellable.
    engine::Task<void> ShowAsync(std::string place, bool isAuto);

    engine::Text* Place() const { return _place.Get(); }
    engine::Animator* Animator() const { return _animator.Get(); }

    // Set by the template.
    void SetParts(engine::Text& place, engine::Animator& animator)
    {
        _place = place;
        _animator = animator;
    }

private:
    engine::ObjectPtr<engine::Text> _place;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel
