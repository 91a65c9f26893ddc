/*
 * Shows a notice by setting its text and then playing its appearance.
 */
#include "story/StoryNoticeDisplayView.h"

#include "story/AnimatorStatePlayer.h"

namespace ostrel {

engine::Task<void> StoryNoticeDisplayView::SetTextAndPlayAnimationAsync(
    std::string text, engine::CancellationToken token)
{
    if (_text)
        _text->SetText(std::move(text));
    // Not a coroutine itself: the text is already set when the caller receives the task.
    return AnimatorStatePlayer::PlayAsync(_animator, std::string(AppearState), std::move(token));
}

} // namespace ostrel
