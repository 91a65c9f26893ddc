/*
 * Holds the steps that presenters wrap around their work: turning a caught exception into an error
 * result, asking whether to retry, and covering a task with the small loading view. The question
 * goes through a modal dialog, and the cover is disposed whether the task succeeds or throws.
 */
#include "framework/Application.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MiniLoadingPresenter.h"
#include "framework/Presenter.h"
#include "framework/TamberLogger.h"

#include "engine/async/FrameAwaitables.h"

#include <exception>

namespace ostrel {

TransitionResult Presenter::FailedByException()
{
    // Call it from inside a catch block: elsewhere std::current_exception() yields null and there
    // is nothing to log.
    TamberLogger::LogError(std::current_exception());
    return TransitionResult::Error(TransitionResult::DefaultErrorMessage, AppStatusCode::Error);
}

engine::Task<bool> Presenter::AskRetryAsync(TransitionResult result)
{
    std::string message
        = result.Message && !result.Message->empty() ? *result.Message : std::string("エラーが発生しました。");
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("エラー"));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, message + "\nリトライしますか？");
    LocatorParameters answer = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    // The dialog reports cancellation, so the flag is inverted: Canceled false means retry.
    co_return !answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled);
}

engine::Task<void> Presenter::RunUnderMiniLoadingView(bool waitOneFrame, TaskFunction body)
{
    if (waitOneFrame)
        co_await engine::NextFrame();
    std::shared_ptr<MiniLoadingPresenter> cover = co_await MiniLoadingPresenter::LoadAsync();
    std::exception_ptr failure;
    try {
        co_await cover->ShowAsync();
        co_await body();
        co_await cover->HideAsync();
    } catch (...) {
        // Kept rather than rethrown here, so that the cover is disposed before the exception
        // reaches the caller.
        failure = std::current_exception();
    }
    // A step that threw skipped the hide: the cover's modal ends here all the same.
    if (failure)
        if (auto application = Application::Instance())
            application->EndModal(*cover);
    cover->Dispose();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ostrel
