/*
 * Activates the banner, plays its animation once and hides it again.
 */
#include "story/PlaceDisplayView.h"

#include "story/AnimatorStatePlayer.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/core/Node.h"

namespace ostrel {

engine::Task<void> PlaceDisplayView::ShowAsync(std::string place, bool isAuto)
{
    engine::ObjectPtr<PlaceDisplayView> self(this);
    GetNode().SetActive(true);
    if (_place)
        _place->SetText(std::move(place));
    engine::ObjectPtr<engine::Animator> animator = _animator;
    // Without an animator or this state there is nothing to wait for, and the banner is hidden at
    // once.
    if (animator && AnimatorStatePlayer::HasState(*animator, AnimationName)) {
        animator->SetSpeed(isAuto ? AutoSpeed : 1.0f);
        co_await AnimatorExitNotifier::PlayAsync(*animator, std::string(AnimationName));
    }
    // The view may be destroyed during the animation; its node must not be touched then.
    if (!self)
        co_return;
    if (animator)
        animator->SetSpeed(1.0f);
    GetNode().SetActive(false);
}

} // namespace ostrel
