/*
 * Fills a narration entry; the text is set before the fit because the height is measured from it.
 */
#include "story/StoryLogDialogMonologueView.h"

#include "story/StoryLogEntryHeight.h"

namespace ostrel {
namespace {

// The template's margins of 20 above and below the text.
constexpr float FrameHeight = 40.0f;

} // namespace

void StoryLogDialogMonologueView::Set(const std::string& message)
{
    _text->SetText(message);
    FitStoryLogEntryHeight(*_layout, *_text, FrameHeight);
}

} // namespace ostrel
