/*
 * Ties the movie to the life of the dialog. LoadAsync makes the view and subscribes to its taps
 * and to the movie's end, and OnDidAppear starts playback. Taps and the back key both go through
 * OnClose; the movie's end or a confirmed quit fires _closeSubject, which CloseEvent exposes.
 */
#include "story/MovieDialogPresenter.h"

#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"

#include <string>

namespace ostrel {

engine::Task<void> MovieDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive across the awaits, as the code after them uses its members.
    auto self = shared_from_this();
    _view = co_await MovieDialogView::LoadAsync();
    SubscribeEventToTask(_view->CloseEvent(), [this] { return OnClose(); });
    engine::VideoPlayer& player = _view->VideoPlayer();
    Disposables().push_back(player.LoopPointReached().Subscribe([this, handle = engine::ObjectPtr(&player)] {
        if (handle)
            LoopPointReached(*handle);
    }));
    if (!parameters)
        co_return;
    if (auto callback = parameters->Get<PostLoadAsyncCallback>(ParameterKeys::PostLoadAsyncCallback))
        co_await callback();
}

void MovieDialogPresenter::OnDidAppear()
{
    DialogPresenter::OnDidAppear();
    if (_view)
        _view->VideoPlayer().Play();
}

void MovieDialogPresenter::LoopPointReached(engine::VideoPlayer& videoPlayer)
{
    videoPlayer.Stop();
    _closeSubject.OnNext();
}

void MovieDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { return OnClose(); });
}

engine::Task<void> MovieDialogPresenter::OnClose()
{
    auto self = shared_from_this();
    if (!_view)
        co_return;
    IInterfaceSounds::Current().PlayOk2Effect();
    // The question can stay open for a long time, so the player is held by handle and checked
    // again before it plays on.
    engine::ObjectPtr<engine::VideoPlayer> player(&_view->VideoPlayer());
    player->Pause();
    LocatorParameters question;
    question.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("確認"));
    question.Add(MessageDialogPresenter::ParameterKeys::Body, std::string("ムービーを終了しますか？"));
    question.Add(MessageDialogPresenter::ParameterKeys::OkButtonText, std::string("終了する"));
    question.Add(MessageDialogPresenter::ParameterKeys::CloseButtonText, std::string("続きをみる"));
    LocatorParameters answer = co_await ShowModalAsync<MessageDialogPresenter>(std::move(question));
    // A cancelled question means the player wants to keep watching: the movie resumes and no close
    // event is sent.
    if (answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled)) {
        if (player)
            player->Play();
        co_return;
    }
    _closeSubject.OnNext();
}

} // namespace ostrel
