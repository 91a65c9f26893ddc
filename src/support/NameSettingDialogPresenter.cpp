/*
 * Edits a working copy of the four names and puts it into the save data when OK succeeds. When an
 * edit ends, the view reports the text, OnInput chomps it into one of the copies, and UpdateView
 * shows the copies again together with the validity that enables OK. Closing compares the copies
 * with the save data, so unsaved edits lead to a question first. Both ways out end in
 * _closeSubject, which tells the owner of the dialog to take it down.
 */
#include "support/NameSettingDialogPresenter.h"

#include "support/DataTransferRules.h"
#include "support/NameSettingRules.h"

#include "savedata/SaveData.h"

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"

namespace ostrel {

engine::Task<void> NameSettingDialogPresenter::LoadAsync(std::optional<LocatorParameters>)
{
    // Keeps the presenter alive across the waits below, since the members are used again after
    // them.
    auto self = shared_from_this();
    _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(_assetMap);
    NameSettingDialogView::RequireAssets(*_assetMap);
    co_await _assetMap->LoadAllRequestsAsync();
    _view = co_await NameSettingDialogView::LoadAsync();
    // The saved names replace the members' built-in ones before the first UpdateView, so the
    // fields open with what is stored.
    std::shared_ptr<SaveData> saveData = SaveData::Instance();
    _kanjiSei = saveData->KanjiSeiName();
    _kanjiMei = saveData->KanjiMeiName();
    _kanaSei = saveData->KanaSeiName();
    _kanaMei = saveData->KanaMeiName();
    _view->Initialize(*_assetMap);
    UpdateView();
    SubscribeEventToTask(_view->OkEvent(), [this] { return OnOkAsync(); });
    SubscribeEventToTask(_view->CloseEvent(), [this] { return OnCloseAsync(); });
    SubscribeEventToTask(_view->InputEvent(),
        [this](const std::pair<NameSettingDialogInputType, std::string>& input) { OnInput(input); });
}

void NameSettingDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { return OnCloseAsync(); });
}

void NameSettingDialogPresenter::OnInput(const std::pair<NameSettingDialogInputType, std::string>& input)
{
    std::string name = DataTransferRules::Chomp(input.second);
    switch (input.first) {
    case NameSettingDialogInputType::KanjiSei:
        _kanjiSei = std::move(name);
        break;
    case NameSettingDialogInputType::KanjiMei:
        _kanjiMei = std::move(name);
        break;
    case NameSettingDialogInputType::KanaSei:
        _kanaSei = std::move(name);
        break;
    case NameSettingDialogInputType::KanaMei:
        _kanaMei = std::move(name);
        break;
    }
    // Redrawing also puts the chomped text back into the field, so the field shows exactly what
    // would be saved.
    UpdateView();
}

void NameSettingDialogPresenter::UpdateView()
{
    if (_view)
        _view->UpdateInput(_kanjiSei, _kanjiMei, _kanaSei, _kanaMei, Validate());
}

bool NameSettingDialogPresenter::Validate() const
{
    return NameSettingRules::Validate(_kanjiSei, _kanjiMei, _kanaSei, _kanaMei);
}

engine::Task<void> NameSettingDialogPresenter::OnOkAsync()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk1Effect();
    // On false the dialog stays open with the typed names, and neither Save nor the close event
    // follows.
    if (!co_await SaveData::Instance()->SetName(_kanjiSei, _kanjiMei, _kanaSei, _kanaMei))
        co_return;
    SaveData::Instance()->Save();
    _closeSubject.OnNext();
}

engine::Task<void> NameSettingDialogPresenter::OnCloseAsync()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayBackEffect();
    std::shared_ptr<SaveData> saveData = SaveData::Instance();
    // Contents are compared, so a name changed and then typed back counts as unchanged and closes
    // without a question.
    if (_kanjiSei == saveData->KanjiSeiName() && _kanjiMei == saveData->KanjiMeiName()
        && _kanaSei == saveData->KanaSeiName() && _kanaMei == saveData->KanaMeiName()) {
        _closeSubject.OnNext();
        co_return;
    }
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("確認"));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body,
        std::string("名前は保存されていません。\nこのまま設定を閉じますか？"));
    LocatorParameters result = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    // Cancelling the question leaves the dialog open with the edits still in the copies.
    if (!result.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled))
        _closeSubject.OnNext();
}

} // namespace ostrel
