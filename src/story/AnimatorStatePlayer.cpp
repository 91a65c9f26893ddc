/*
 * Checks a state name against the animator before handing it to AnimatorExtension, so unknown
 * names finish at once instead of being waited on.
 */
#include "story/AnimatorStatePlayer.h"

#include "framework/AnimatorExtension.h"
#include "framework/TamberLogger.h"

#include "engine/core/Node.h"

namespace ostrel {

bool AnimatorStatePlayer::HasState(const engine::Animator& animator, std::string_view stateName)
{
    // The controller and layer count are tested first, so layer 0 is searched only when it exists.
    const auto& controller = animator.Controller();
    return controller && animator.LayerCount() > 0 && controller->FindState(0, stateName) >= 0;
}

engine::Task<void> AnimatorStatePlayer::PlayAsync(
    engine::ObjectPtr<engine::Animator> animator, std::string stateName, engine::CancellationToken token)
{
    // An absent or destroyed animator completes without a log line; only an unknown state is
    // logged.
    if (!animator)
        return engine::Task<void>::CompletedTask();
    if (!HasState(*animator, stateName)) {
        TamberLogger::LogError("no animation state \"" + stateName + "\" on " + animator->GetNode().GetPath());
        return engine::Task<void>::CompletedTask();
    }
    return AnimatorExtension::PlayAsync(*animator, std::move(stateName), std::move(token));
}

void AnimatorStatePlayer::Start(
    engine::ObjectPtr<engine::Animator> animator, std::string stateName, engine::CancellationToken token)
{
    PlayAsync(std::move(animator), std::move(stateName), std::move(token)).Forget();
}

} // namespace ostrel
