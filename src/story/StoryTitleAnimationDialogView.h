#pragma once

#include "framework/DialogView.h"

#include "engine/anim/Animator.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

// A story's opening or closing title: the sub-chapter's title and subtitle and the story's
// title, brought in by an animator state that the story's master row names.
class StoryTitleAnimationDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StoryTitleAnimationView";
    static constexpr std::string_view TitleAppearAnimationName = "Story_Title_appear";
    static constexpr std::string_view ChapterAppearAnimationName = "Story_Chapter_appear";
    static constexpr std::string_view DisappearAnimationName = "Story_Title_disappear";
    // A story title longer than this many UTF-16 units is set smaller.
    static constexpr size_t LongStoryTitleLength = 6;
    static constexpr int LongStoryTitleFontSize = 40;

    struct Parts {
        engine::Text* subChapterTitleBig = nullptr;
        engine::Text* subChapterSubTitleBig = nullptr;
        engine::Text* subChapterTitleSmall = nullptr;
        engine::Text* storyTitle = nullptr;
        engine::Animator* animator = nullptr;
        engine::PointerDownTrigger* pointerDown = nullptr;
    };

    static engine::Task<StoryTitleAnimationDialogView*> LoadAsync();

    using DialogView::Initialize;
    // Hidden until shown.
    void Initialize(
        const std::string& subChapterTitle, const std::string& subChapterSubTitle, const std::string& storyTitle);

    // Touches going down anywhere on the dialog.
    engine::Observable<engine::Unit> OnPointerDown() const;

    // Shows the dialog and plays the state through. A name the animator does not have (an empty
    // one included) plays nothing and ends on the next frame, so a title the master data names
    // wrongly still closes. A cancelled token ends the wait with OperationCanceledException.
    engine::Task<void> ShowAnimationAsync(std::string animationName, engine::CancellationToken token);

    // After an opening state, plays the closing state through; then hides the dialog.
    engine::Task<void> DisappearAsync() override;

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

private:
    bool HasState(std::string_view name) const;

    engine::ObjectPtr<engine::Text> _subChapterTitleBig;
    engine::ObjectPtr<engine::Text> _subChapterSubTitleBig;
    engine::ObjectPtr<engine::Text> _subChapterTitleSmall;
    engine::ObjectPtr<engine::Text> _storyTitle;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::PointerDownTrigger> _pointerDown;
    std::string _animationName;
};

} // namespace ostrel
