#pragma once

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPtr.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

// The left-top notice of the stage: a chained story's title, or a notice animation that the
// scenario plays.
class StoryNoticeDisplayView final : public engine::Component {
public:
    static constexpr std::string_view AppearState = "Story_StoryNum_appear";

    // Sets the text, then plays the appearance to its end; the token ends the wait.
    engine::Task<void> SetTextAndPlayAnimationAsync(std::string text, engine::CancellationToken token);

    engine::Animator* Animator() const { return _animator.Get(); }
    engine::ObjectPtr<engine::Animator> AnimatorHandle() const { return _animator; }
    engine::Text* Text() const { return _text.Get(); }

    // Set by the template.
    void SetParts(engine::Animator& animator, engine::Text& text)
    {
        _animator = animator;
        _text = text;
    }

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::Text> _text;
};

} // namespace ostrel
