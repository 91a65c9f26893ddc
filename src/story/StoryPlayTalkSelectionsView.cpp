/*
 * Runs a list of option buttons from appearing to closing. Initialize ties each button to its
 * position, ShowAsync fills the buttons from a group and plays the list in, and a press comes out
 * of SelectEvent as that position. The list doesn't close itself on a press: its owner calls
 * SelectAsync with the position.
 */
#include "story/StoryPlayTalkSelectionsView.h"

#include "story/TalkSelectionGroupModel.h"

#include "savedata/UserChapter.h"

#include "framework/AnimatorExitNotifier.h"
#include "framework/IInterfaceSounds.h"

#include "engine/rx/AddTo.h"

#include <algorithm>
#include <string>

namespace ostrel {

void StoryPlayTalkSelectionsView::SetParts(
    std::vector<StoryPlayTalkSelectionView*> selectionViews, engine::Animator& animator)
{
    _selectionViews.assign(selectionViews.begin(), selectionViews.end());
    _animator = animator;
}

StoryPlayTalkSelectionView* StoryPlayTalkSelectionsView::Button(int32_t index) const
{
    // Gives null for a position outside the list, so SelectAsync can take any index and just skips
    // the button's animation.
    if (index < 0 || index >= ButtonCount())
        return nullptr;
    return _selectionViews[static_cast<size_t>(index)].Get();
}

void StoryPlayTalkSelectionsView::Initialize()
{
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        StoryPlayTalkSelectionView* button = Button(i);
        if (!button)
            continue;
        // The subscription is tied to the button's node. A second call would subscribe again and
        // report each press twice.
        engine::AddTo(button->ClickEvent().Subscribe([this, i] { _selectSubject.OnNext(i); }), button->GetNode());
    }
}

engine::Task<void> StoryPlayTalkSelectionsView::ShowAsync(
    const TalkSelectionGroupModel& selectionGroupModel, const UserChapter& userChapter)
{
    const std::vector<MasterTalkSelection>& options = selectionGroupModel.TalkSelections();
    const std::vector<MasterTalkSelection> selectable = selectionGroupModel.GetSelectableTalkSelections(userChapter);
    const std::vector<int32_t>& selectedNums = selectionGroupModel.SelectedSelectionNums();
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        StoryPlayTalkSelectionView* button = Button(i);
        if (!button)
            continue;
        // With 4 buttons and 2 options, positions 0 and 1 are filled and 2 and 3 are switched off.
        const bool active = static_cast<size_t>(i) < options.size();
        button->GetNode().SetActive(active);
        if (!active)
            continue;
        const MasterTalkSelection& option = options[static_cast<size_t>(i)];
        const bool selected
            = std::find(selectedNums.begin(), selectedNums.end(), option.SelectionNum()) != selectedNums.end();
        const bool canChoose = std::any_of(selectable.begin(), selectable.end(),
            [&option](const MasterTalkSelection& other) { return other.Id() == option.Id(); });
        button->Set(option, selected, canChoose);
    }
    // Shown only after the buttons are set, so options of an earlier group don't appear.
    GetNode().SetActive(true);
    co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimationName));
}

engine::Task<void> StoryPlayTalkSelectionsView::SelectAsync(int32_t index)
{
    // The list can be destroyed during either animation, so self is tested after each wait before
    // a member is used.
    engine::ObjectPtr<StoryPlayTalkSelectionsView> self = this;
    IInterfaceSounds::Current().PlayOk1Effect();
    if (engine::ObjectPtr<StoryPlayTalkSelectionView> button = Button(index))
        co_await button->PlaySelectAnimationAsync();
    if (!self)
        co_return;
    co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(CloseAnimationName));
    if (self)
        GetNode().SetActive(false);
}

} // namespace ostrel
