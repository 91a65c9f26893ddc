/*
 * Runs the message dialog: loading builds the view, fills it from the parameters and subscribes to
 * its two event streams. Either answer plays a sound and then fires the close subject, but only a
 * cancel leaves an entry in the result.
 */
#include "framework/MessageDialogPresenter.h"

#include "framework/IInterfaceSounds.h"

namespace ostrel {

engine::Task<bool> MessageDialogPresenter::ShowTicketRecoverAsync()
{
    LocatorParameters parameters;
    parameters.Add(ParameterKeys::Title, std::string("確認"));
    parameters.Add(ParameterKeys::Body, std::string("『手鏡』を最大まで回復します\nよろしいですか？"));
    LocatorParameters result = co_await ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    // An absent key reads as false, so a result without Canceled counts as confirmed.
    co_return !result.Get<bool>(ParameterKeys::Canceled);
}

engine::Task<void> MessageDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive across the view load, since members are written after it.
    auto self = shared_from_this();
    _view = co_await MessageDialogView::LoadAsync();
    LocatorParameters given = parameters ? std::move(*parameters) : LocatorParameters();
    _positiveSe1 = given.Get<bool>(ParameterKeys::PositiveSe1);
    _view->Initialize(given.Get<std::string>(ParameterKeys::Title), given.Get<std::string>(ParameterKeys::Body),
        given.Get<engine::Color>(ParameterKeys::BackgroundColor), given.Get<std::string>(ParameterKeys::OkButtonText),
        given.Get<std::string>(ParameterKeys::CloseButtonText), given.Get<bool>(ParameterKeys::HiddenCloseButton),
        given.Get<bool>(ParameterKeys::HideAllButton));
    SubscribeEventToTask(_view->OkEvent(), [this] { OnOk(); });
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
}

void MessageDialogPresenter::OnBackKey()
{
    // Takes the same path as the view's close event, so the back key also plays the back sound and
    // records the cancel.
    ExecuteTask([this] { OnClose(); });
}

void MessageDialogPresenter::OnOk()
{
    if (_positiveSe1)
        IInterfaceSounds::Current().PlayOk1Effect();
    else
        IInterfaceSounds::Current().PlayOk2Effect();
    _closeSubject.OnNext(engine::Unit {});
}

void MessageDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    // Add throws on a repeated key, so a second close must not add it again.
    if (!ResultParameters.Haskey(ParameterKeys::Canceled))
        ResultParameters.Add(ParameterKeys::Canceled, true);
    _closeSubject.OnNext(engine::Unit {});
}

} // namespace ostrel
