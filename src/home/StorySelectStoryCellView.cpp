/*
 * Shows one story's state in a cell whose elements are wired beforehand. SetParts must run first,
 * since Initialize and ClickEvent go through the parts it stores. Initialize then reads the story
 * model, the asset map and the save data and pushes the result into the elements. Nothing is
 * observed afterwards, so a change in progress shows only after another Initialize.
 */
#include "home/StorySelectStoryCellView.h"

#include "home/StorySelectStoryModel.h"

#include "savedata/SaveData.h"

#include "engine/assets/Sprite.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel {
namespace {

bool Contains(const std::vector<int32_t>& values, int32_t value)
{
    return std::ranges::find(values, value) != values.end();
}

} // namespace

std::string StorySelectStoryCellView::CombinedTitle(std::string_view subTitle, std::string_view title)
{
    return std::string(subTitle) + "\u00a0" + std::string(title);
}

void StorySelectStoryCellView::SetParts(const Parts& parts)
{
    if (!parts.buttonView || !parts.thumbnail || !parts.thumbnailSwitchContentsView || !parts.title || !parts.ticketIcon
        || !parts.locked)
        throw std::logic_error("a story cell lacks a part");
    // Both badges are required only together with their root, because Initialize returns before
    // touching them when the root is absent. The chapter title goes unchecked, as an optional
    // part.
    if (parts.talkSelectionBadgesRoot
        && (!parts.happySelectionSwitchContentsView || !parts.loveSelectionSwitchContentsView))
        throw std::logic_error("a story cell's badges lack a part");
    _buttonView = parts.buttonView;
    _thumbnail = parts.thumbnail;
    _thumbnailSwitchContentsView = parts.thumbnailSwitchContentsView;
    _talkSelectionBadgesRoot = parts.talkSelectionBadgesRoot;
    _happySelectionSwitchContentsView = parts.happySelectionSwitchContentsView;
    _loveSelectionSwitchContentsView = parts.loveSelectionSwitchContentsView;
    _chapterTitle = parts.chapterTitle;
    _title = parts.title;
    _ticketIcon = parts.ticketIcon;
    _locked = parts.locked;
}

void StorySelectStoryCellView::Initialize(const StorySelectStoryModel& model, const IAssetMap& assetMap)
{
    const MasterStory& story = model.Story();
    _thumbnailSwitchContentsView->SwitchContents(model.ReadCompleted());
    // An unread story requests no sprite, so the image keeps whatever it held.
    if (model.ReadCompleted())
        _thumbnail->SetSprite(assetMap.GetAsset<engine::Sprite>(story.ThumbnailPath().value_or("")));

    const std::string subTitle = model.SubChapter().SubTitle().value_or("");
    const std::string title = story.Title().value_or("");
    // With subtitle "Day 2" and title "Rain", two elements show "Day 2" and "「Rain」"; a lone title
    // element shows both joined.
    if (_chapterTitle) {
        _chapterTitle->SetText(model.Unlocked() ? subTitle : LockedText);
        _title->SetText(model.Unlocked() ? "「" + title + "」" : LockedText);
    } else {
        _title->SetText(model.Unlocked() ? CombinedTitle(subTitle, title) : LockedText);
    }
    _locked->SetActive(!model.Unlocked());
    _buttonView->SetEnabled(model.Unlocked());

    auto saveData = SaveData::Instance();
    // Without save data the mark stays hidden, since consumption cannot be checked.
    _ticketIcon->SetActive(
        story.TicketRequired() && saveData && !saveData->CheckConsumedTicket(story.ChapterId(), story.Id()));

    if (!_talkSelectionBadgesRoot)
        return;
    const auto& group = model.TalkSelectionGroupModel();
    if (!group || !group->IsValueUpSelection()) {
        _talkSelectionBadgesRoot->SetActive(false);
        return;
    }
    _talkSelectionBadgesRoot->SetActive(true);
    // With selected numbers {2}, happy numbered 1 and love numbered 2, the happy badge switches to
    // false and the love badge to true.
    _happySelectionSwitchContentsView->SwitchContents(
        Contains(group->SelectedSelectionNums(), group->HappySelection()->SelectionNum()));
    _loveSelectionSwitchContentsView->SwitchContents(
        Contains(group->SelectedSelectionNums(), group->LoveSelection()->SelectionNum()));
}

} // namespace ostrel
