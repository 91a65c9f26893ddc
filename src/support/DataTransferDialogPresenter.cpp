/*
 * Connects the take-over dialog's view to the save data. The presenter holds the code and
 * password: an edit in the view is stored, validated and written back together with the state of
 * the OK button. OK takes the account over, saves it, closes the dialog and then shows a message;
 * a failed take-over leaves the dialog open with its inputs. LoadAsync must have finished before
 * there is a view to update.
 */
#include "support/DataTransferDialogPresenter.h"

#include "support/DataTransferRules.h"

#include "savedata/SaveData.h"

#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"

namespace ostrel {

engine::Task<void> DataTransferDialogPresenter::LoadAsync(std::optional<LocatorParameters>)
{
    // Keeps the presenter alive while the view loads.
    auto self = shared_from_this();
    _view = co_await DataTransferDialogView::LoadAsync();
    _view->Initialize();
    // Sets the fields and the OK button before the first event is handled.
    UpdateView();
    SubscribeEventToTask(_view->OkEvent(), [this] { return OnOkAsync(); });
    SubscribeEventToTask(_view->CloseButtonEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->InputEvent(),
        [this](const std::pair<DataTransferDialogInputType, std::string>& input) { OnInput(input); });
}

void DataTransferDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void DataTransferDialogPresenter::OnInput(const std::pair<DataTransferDialogInputType, std::string>& input)
{
    // The chomped text is what gets stored, and UpdateView writes it back, so the field shows
    // exactly what will be sent.
    std::string text = DataTransferRules::Chomp(input.second);
    if (input.first == DataTransferDialogInputType::TakeOverCode)
        _takeOverCode = std::move(text);
    else
        _password = std::move(text);
    UpdateView();
}

void DataTransferDialogPresenter::UpdateView()
{
    if (_view)
        _view->UpdateInput(_takeOverCode, _password, Validate());
}

bool DataTransferDialogPresenter::Validate() const
{
    return DataTransferRules::IsValidTakeOver(_takeOverCode, _password);
}

engine::Task<void> DataTransferDialogPresenter::OnOkAsync()
{
    // The task goes on after the dialog has closed: it keeps the presenter alive and touches
    // no view once the close is asked for.
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk1Effect();
    // The code and password are members, which self keeps alive during this wait.
    if (!co_await SaveData::Instance()->TakeOverAccount(_takeOverCode, _password))
        co_return;
    // The take-over has replaced the save data: the message names the taken-over player.
    std::shared_ptr<SaveData> loaded = SaveData::Instance();
    loaded->Save();
    // Closes first, so the message does not open on top of this dialog.
    _closeSubject.OnNext();
    // With the names 霧野 and 灯里 the body reads "霧野 灯里のデータを読み込みました。".
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("完了"));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body,
        loaded->KanjiSeiName() + " " + loaded->KanjiMeiName() + "のデータを読み込みました。");
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

// Shared by the close button, the close event and the back key, so they sound and behave alike.
void DataTransferDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

} // namespace ostrel
