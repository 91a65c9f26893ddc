#include "story/StoryLogDialogSerifView.h"

#include "story/StoryLogEntryHeight.h"

#include "engine/core/Node.h"

namespace ostrel {
namespace {

// The speaker's name above the text and the margins.
constexpr float FrameHeight = 110.0f;
// The icon stands beside the text; the entry is never lower than it.
constexpr float MinimumHeight = 180.0f;

} // namespace

void StoryLogDialogSerifView::SetParts(const Parts& parts)
{
    _text = parts.text;
    _icon = parts.icon;
    _speaker = parts.speaker;
    _layout = parts.layout;
}

void StoryLogDialogSerifView::Set(
    const std::string& message, const std::string& speaker, std::shared_ptr<const engine::Sprite> icon)
{
    _text->SetText(message);
    _speaker->SetText(speaker);
    if (icon) {
        _icon->SetSprite(std::move(icon));
        _icon->GetNode().SetActive(true);
    } else {
        _icon->GetNode().SetActive(false);
    }
    FitStoryLogEntryHeight(*_layout, *_text, FrameHeight);
    if (_layout->PreferredHeight() < MinimumHeight)
        _layout->SetPreferredHeight(MinimumHeight);
}

} // namespace ostrel
