/*
 * Runs the dialog that shows a transfer code and sets its password. LoadAsync fetches the code,
 * builds the view and wires its events to the handlers here. Typed text goes through OnInput into
 * _password, and UpdateView pushes it back with the OK state, so the field and the stored password
 * stay equal. Each way of closing ends in _closeSubject.
 */
#include "support/DataTransferSettingDialogPresenter.h"

#include "support/DataTransferRules.h"

#include "savedata/CurrentServer.h"
#include "savedata/SaveData.h"

#include "server/ServerCommunicator.h"
#include "server/requests/GetTakeOverCodeRequest.h"
#include "server/responses/GetTakeOverCodeResponse.h"

#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/services/Clipboard.h"

namespace ostrel {
namespace {

// The body is taken by value so that the coroutine owns it while it is suspended.
engine::Task<void> ShowDone(std::string body)
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("完了"));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

} // namespace

engine::Task<void> DataTransferSettingDialogPresenter::LoadAsync(std::optional<LocatorParameters>)
{
    // Holds the presenter across both waits below, as the members are written after them.
    auto self = shared_from_this();
    auto server = CurrentServer();
    GetTakeOverCodeResponse response = co_await server->Communicate(GetTakeOverCodeRequest());
    // Without a code there is nothing to show or protect with a password.
    if (!response.IsSuccessful() || !response.TakeOverAccount)
        throw TakeOverCodeUnavailable();
    _view = co_await DataTransferSettingDialogView::LoadAsync();
    _takeOverCode = response.TakeOverAccount->TakeOverCode;
    _view->Initialize(_takeOverCode);
    // With the password still empty, its length 0 is under the minimum of 4, so OK starts
    // disabled.
    UpdateView();
    SubscribeEventToTask(_view->OkEvent(), [this] { return OnOkAsync(); });
    SubscribeEventToTask(_view->CloseButtonEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->InputEvent(), [this](const std::string& text) { OnInput(text); });
    SubscribeEventToTask(_view->CopyEvent(), [this] { return OnCopy(); });
}

void DataTransferSettingDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void DataTransferSettingDialogPresenter::OnInput(const std::string& text)
{
    // Pasting "ab\ncd" stores "abcd", which is four units and enables OK; the stripped text then
    // replaces what the field showed.
    _password = DataTransferRules::Chomp(text);
    UpdateView();
}

void DataTransferSettingDialogPresenter::UpdateView()
{
    // An input or refresh before the view is loaded changes only the stored state.
    if (_view)
        _view->UpdateInput(_password, Validate());
}

bool DataTransferSettingDialogPresenter::Validate() const
{
    return DataTransferRules::IsValidPassword(_password);
}

engine::Task<void> DataTransferSettingDialogPresenter::OnOkAsync()
{
    // Outlives the close it asks for: it keeps the presenter alive and touches no view after.
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk1Effect();
    // A refused update ends here with the dialog still open, nothing saved and the typed password
    // kept for another try.
    if (!co_await SaveData::Instance()->UpdatePassword(_password))
        co_return;
    SaveData::Instance()->Save();
    // The close is signalled before the message is awaited, so the dialog need not wait for the
    // player to dismiss it.
    _closeSubject.OnNext();
    co_await ShowDone("パスワードを変更しました。");
}

engine::Task<void> DataTransferSettingDialogPresenter::OnCopy()
{
    // Keeps the presenter alive until the message is dismissed, even if the dialog closes
    // meanwhile.
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    engine::Clipboard::Current()->SetText(_takeOverCode);
    co_await ShowDone("データ連携コードをコピーしました。");
}

void DataTransferSettingDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

} // namespace ostrel
