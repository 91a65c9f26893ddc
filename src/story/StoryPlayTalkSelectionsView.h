#pragma once

#include "story/StoryPlayTalkSelectionView.h"

#include "framework/View.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

class TalkSelectionGroupModel;
class UserChapter;

// One list of talk-selection options: as many buttons as the template lays out, the first ones
// showing a group's options in order, the rest hidden. Inactive until shown, and again after
// the choice.
class StoryPlayTalkSelectionsView final : public View {
public:
    static constexpr std::string_view AppearAnimationName = "Story_Choices_appear";
    static constexpr std::string_view CloseAnimationName = "Story_Choices_disappear";

    // The position of the button pressed; its option's position in the group.
    engine::Observable<int32_t> SelectEvent() const { return _selectSubject.AsObservable(); }

    // Once: each button reports its position on SelectEvent while it lives.
    void Initialize();
    // Sets the buttons for the group's options, with what the chapter's sums allow now, then
    // shows the list and plays it in.
    engine::Task<void> ShowAsync(const TalkSelectionGroupModel& selectionGroupModel, const UserChapter& userChapter);
    // The chosen button's animation, then the list's going out; the list is inactive after.
    engine::Task<void> SelectAsync(int32_t index);

    int32_t ButtonCount() const { return static_cast<int32_t>(_selectionViews.size()); }
    StoryPlayTalkSelectionView* Button(int32_t index) const;

    // Set by the template.
    void SetParts(std::vector<StoryPlayTalkSelectionView*> selectionViews, engine::Animator& animator);

private:
    std::vector<engine::ObjectPtr<StoryPlayTalkSelectionView>> _selectionViews;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::Subject<int32_t> _selectSubject;
};

} // namespace ostrel
