/*
 * Draws a chapter's tab from its model: Set decides between the blank and the filled state, and
 * UpdatePercentage redoes just the number from the model's counts. SetParts has to come first,
 * since the other methods use the parts without checking them.
 */
#include "home/StorySelectCharacterTabView.h"

#include "home/StorySelectChapterModel.h"

#include "savedata/UserChapter.h"

#include "engine/assets/Sprite.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ostrel {

int32_t StorySelectCharacterTabView::ReadPercentage(int32_t read, int32_t total)
{
    if (total <= 0)
        return 0;
    // Rounding up makes the first story read count: 1 of 200 is 0.5 and shows 1, and 1 of 3 is
    // 33.3 and shows 34. The clamp below covers a read count above the total or below zero.
    const float value = std::ceil(static_cast<float>(read * 100) / static_cast<float>(total));
    return static_cast<int32_t>(std::fmin(std::fmax(value, 0.0f), 100.0f));
}

void StorySelectCharacterTabView::SetParts(engine::Image* image, engine::Text* name, engine::Text* percentage,
    engine::PointerDownTrigger* pointerDown, engine::Animator* animator)
{
    if (!image || !name || !percentage || !pointerDown || !animator)
        throw std::logic_error("a chapter tab lacks a part");
    _image = image;
    _name = name;
    _percentage = percentage;
    _pointerDown = pointerDown;
    _animator = animator;
}

void StorySelectCharacterTabView::Set(const StorySelectChapterModel& chapter, bool selected, const IAssetMap& assetMap)
{
    if (!chapter.UserChapter())
        throw std::runtime_error("no user chapter for chapter " + std::to_string(chapter.MasterChapter().Id()));
    if (chapter.UserChapter()->UnlockStoryIds().empty()) {
        _name->SetText("");
        _image->GetNode().SetActive(false);
        _pointerDown->SetEnabled(false);
        _percentage->SetText("");
    } else {
        // An earlier Set may have blanked this tab, so the image and the trigger are switched on
        // again here.
        _image->GetNode().SetActive(true);
        _pointerDown->SetEnabled(true);
        const std::string icon = chapter.MasterChapter().RoundIconPath().value_or("");
        // A chapter without an icon path hides the image and requests no asset; its name and
        // percentage still show.
        if (icon.empty())
            _image->GetNode().SetActive(false);
        else
            _image->SetSprite(assetMap.GetAsset<engine::Sprite>(icon));
        _name->SetText(chapter.MasterChapter().Name().value_or(""));
        UpdatePercentage(chapter);
    }
    SetSelected(selected);
}

void StorySelectCharacterTabView::UpdatePercentage(const StorySelectChapterModel& chapter)
{
    _percentage->SetText(PercentText(ReadPercentage(chapter.ReadCompletedCount(), chapter.StoryCount())));
}

void StorySelectCharacterTabView::SetSelected(bool selected)
{
    _animator->SetBool(SelectedParameter, selected);
}

} // namespace ostrel
