/*
 * Fills the title view from the story and sub-chapter records, starts the animation once the
 * dialog has appeared, and signals the close when the animation ends or when a tap cuts an opening
 * title short. The cancellation source tells the two ways of closing apart.
 */
#include "story/StoryTitleAnimationDialogPresenter.h"

namespace ostrel {

engine::Task<void> StoryTitleAnimationDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    auto self = shared_from_this();
    _view = co_await StoryTitleAnimationDialogView::LoadAsync();
    LocatorParameters given = parameters ? std::move(*parameters) : LocatorParameters();
    _story = given.Get<MasterStory>(ParameterKeys::Story);
    _subChapter = given.Get<MasterSubChapter>(ParameterKeys::SubChapter);
    _startOrFinish = given.Get<bool>(ParameterKeys::StartOrFinish);
    _view->Initialize(
        _subChapter.Title().value_or(""), _subChapter.SubTitle().value_or(""), _story.Title().value_or(""));
    SubscribeEventToTask(_view->OnPointerDown(), [this] { OnTap(); });
}

void StoryTitleAnimationDialogPresenter::OnDidAppear()
{
    DialogPresenter::OnDidAppear();
    PlayAnimationAsync().Forget();
}

engine::Task<void> StoryTitleAnimationDialogPresenter::PlayAnimationAsync()
{
    auto self = shared_from_this();
    _cancellationTokenSource = engine::CancellationTokenSource();
    // A local copy, so that the check after the await asks about this run even if a later start
    // replaces the member.
    engine::CancellationTokenSource source = _cancellationTokenSource;
    const std::optional<std::string>& name = _startOrFinish ? _story.StartAnimation() : _story.FinishAnimation();
    try {
        co_await _view->ShowAnimationAsync(name.value_or(""), source.Token());
    } catch (const engine::OperationCanceledException&) {
        // A tap skipped it and has closed the dialog already.
    }
    // OnTap signals the close itself, so a cancelled run must not signal it a second time.
    if (!source.IsCancellationRequested())
        _closeSubject.OnNext();
}

void StoryTitleAnimationDialogPresenter::OnTap()
{
    if (!_startOrFinish)
        return;
    // Cancelled before the signal, so that the interrupted run finds the cancellation and stays
    // silent.
    _cancellationTokenSource.Cancel();
    _closeSubject.OnNext();
}

void StoryTitleAnimationDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void StoryTitleAnimationDialogPresenter::Dispose()
{
    // Ends the wait in PlayAnimationAsync, which then signals no close.
    _cancellationTokenSource.Cancel();
    DialogPresenter::Dispose();
}

} // namespace ostrel
