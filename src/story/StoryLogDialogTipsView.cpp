/*
 * Fills a dictionary word's card and sizes it by the description alone, as the word's line is part
 * of the fixed frame.
 */
#include "story/StoryLogDialogTipsView.h"

#include "story/StoryLogEntryHeight.h"

namespace ostrel {
namespace {

// The word's line and the margins.
constexpr float FrameHeight = 120.0f;

std::string ReplaceEscapedNewLines(std::string text)
{
    // The search resumes after the line break just written: backslash, n, x (three characters)
    // becomes a break and x.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

} // namespace

std::string StoryLogDialogTipsView::WordLabel(const MasterDictionaryWord& word)
{
    // Missing fields count as empty, so the brackets stay even without a reading.
    return "[" + word.Value().value_or("") + "]（" + word.Ruby().value_or("") + "）";
}

std::string StoryLogDialogTipsView::DescriptionLabel(const MasterDictionaryWord& word)
{
    return ReplaceEscapedNewLines(word.Description().value_or(""));
}

void StoryLogDialogTipsView::Set(const MasterDictionaryWord& word)
{
    _word->SetText(WordLabel(word));
    _description->SetText(DescriptionLabel(word));
    FitStoryLogEntryHeight(*_layout, *_description, FrameHeight);
}

} // namespace ostrel
