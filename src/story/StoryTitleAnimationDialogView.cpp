/*
 * Builds the title dialog from its prefab, fills in its texts and plays animator states by name.
 * Showing remembers the requested name, and hiding reads it back to decide whether a closing state
 * comes first. Names are checked against the animator beforehand, so a missing state is skipped.
 */
#include "story/StoryTitleAnimationDialogView.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/serial/Utf16.h"

#include <stdexcept>

namespace ostrel {

engine::Task<StoryTitleAnimationDialogView*> StoryTitleAnimationDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<StoryTitleAnimationDialogView>();
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no title animation view");
    if (!view->_subChapterTitleBig || !view->_subChapterSubTitleBig || !view->_subChapterTitleSmall
        || !view->_storyTitle || !view->_animator || !view->_pointerDown)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    // Returned without its texts, which the caller has; it must call the three-argument Initialize
    // before showing the view.
    co_return view;
}

void StoryTitleAnimationDialogView::SetParts(const Parts& parts)
{
    _subChapterTitleBig = parts.subChapterTitleBig;
    _subChapterSubTitleBig = parts.subChapterSubTitleBig;
    _subChapterTitleSmall = parts.subChapterTitleSmall;
    _storyTitle = parts.storyTitle;
    _animator = parts.animator;
    _pointerDown = parts.pointerDown;
}

void StoryTitleAnimationDialogView::Initialize(
    const std::string& subChapterTitle, const std::string& subChapterSubTitle, const std::string& storyTitle)
{
    DialogView::Initialize();
    _subChapterTitleBig->SetText(subChapterTitle);
    _subChapterSubTitleBig->SetText(subChapterSubTitle);
    // The subtitle goes first here, parted from the title by a full-width space.
    _subChapterTitleSmall->SetText(subChapterSubTitle + "　" + subChapterTitle);
    // Counted in UTF-16 units rather than bytes: six kana take 18 bytes in UTF-8 but count as 6
    // and keep the template's size, while seven count as 7 and are set at 40.
    if (engine::serial::Utf16Length(storyTitle) > LongStoryTitleLength)
        _storyTitle->SetFontSize(LongStoryTitleFontSize);
    _storyTitle->SetText(storyTitle);
}

engine::Observable<engine::Unit> StoryTitleAnimationDialogView::OnPointerDown() const
{
    return _pointerDown->OnPointerDownAsObservable().AsUnitObservable();
}

bool StoryTitleAnimationDialogView::HasState(std::string_view name) const
{
    return _animator && !name.empty() && _animator->HasState(name);
}

engine::Task<void> StoryTitleAnimationDialogView::ShowAnimationAsync(
    std::string animationName, engine::CancellationToken token)
{
    // Remembered even when the animator lacks the state, as DisappearAsync compares this name
    // later.
    _animationName = animationName;
    GetNode().SetActive(true);
    if (!HasState(animationName)) {
        // A frame later rather than at once: the caller closes the dialog when this ends, and
        // its presenter starts it from OnDidAppear, before the dialog waits for a close.
        co_await engine::NextFrame(Loop(), std::move(token));
        co_return;
    }
    co_await AnimatorExitNotifier::PlayAsync(*_animator, std::move(animationName), std::move(token));
}

engine::Task<void> StoryTitleAnimationDialogView::DisappearAsync()
{
    // The view may be destroyed while the closing state plays; this pointer is tested after the
    // wait so that the base class is not called on a dead object.
    engine::ObjectPtr<StoryTitleAnimationDialogView> self = this;
    if ((_animationName == TitleAppearAnimationName || _animationName == ChapterAppearAnimationName)
        && HasState(DisappearAnimationName))
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(DisappearAnimationName));
    if (self)
        co_await DialogView::DisappearAsync();
}

} // namespace ostrel
