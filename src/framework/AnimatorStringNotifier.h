#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// Hands the text of a clip's "OnAnimationNotified" events to whoever set Action.
class AnimatorStringNotifier final : public engine::Component, public engine::AnimationEventReceiver {
public:
    static constexpr std::string_view NotifiedEventName = "OnAnimationNotified";

    void OnAnimationNotified(const std::string& value)
    {
        // A copy: the handler may replace itself.
        if (auto action = Action)
            action(value);
    }

    void OnAnimationEvent(const engine::AnimationEvent& event) override
    {
        if (event.functionName == NotifiedEventName)
            OnAnimationNotified(event.stringParameter);
    }

    std::function<void(const std::string&)> Action;
};

} // namespace ostrel
