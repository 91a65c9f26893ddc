/*
 * Runs the profile dialog from its parameters to its close signal. LoadAsync takes the model,
 * loads the icons, background and first picture into one AssetMap, fills the view and wires its
 * events to the handlers below. Introduction and locked career taps open another modal dialog,
 * while style and pose taps go through ShowSettingAsync, which loads into the same map and swaps
 * the picture. The two selection indices together choose the asset setting.
 */
#include "gallery/ProfileDialogPresenter.h"

#include "gallery/ProfileCommentDialogPresenter.h"

#include "framework/Application.h"
#include "framework/IInterfaceSounds.h"
#include "framework/MessageDialogPresenter.h"
#include "masterdata/MasterManager.h"

#include <stdexcept>

namespace ostrel {
namespace {

engine::Task<void> ShowConditionAsync(std::optional<std::string> condition)
{
    LocatorParameters parameters;
    parameters.Add("Title", std::string(ProfileDialogPresenter::UnlockConditionTitle));
    parameters.Add("Body", condition.value_or(""));
    parameters.Add("HiddenCloseButton", true);
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

} // namespace

engine::Task<void> ProfileDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    // Keeps the presenter alive across the awaits below, since the coroutine otherwise holds only
    // a raw this.
    auto self = shared_from_this();
    _model = parameters ? parameters->Get<std::shared_ptr<const ProfileDialogModel>>(ParameterKeys::ProfileDialogModel)
                        : nullptr;
    if (!_model)
        throw std::invalid_argument("the profile needs a \"ProfileDialogModel\"");
    _database = MasterManager::Instance().Database();
    if (!_database)
        throw std::logic_error("the profile needs the master data loaded");
    const MasterCharacterAssetSetting& defaultSetting
        = _database->MasterCharacterAssetSettingTable().FindById(_model->Character->DefaultCharacterAssetSettingId1());

    _assetMap = std::make_shared<AssetMap>(Application::Instance()->ResourceLoader(), true);
    Disposables().push_back(_assetMap);
    // Both calls register requests in the map; the load that follows must finish before
    // InitializeAsync, which takes the sprites out with GetAsset.
    defaultSetting.RequireAssets(*_assetMap);
    ProfileDialogView::RequireAssets(*_assetMap, *_model, *_database);
    co_await _assetMap->LoadAllRequestsAsync();

    _view = co_await ProfileDialogView::LoadAsync();
    co_await _view->InitializeAsync(*_model, defaultSetting, *_database, *_assetMap);
    // Has to follow InitializeAsync, which picks the career text of the visible panel; earlier the
    // call would do nothing.
    _view->SetCareerText(_model->GetCareerText());

    SubscribeEventToTask(_view->CloseEvent(), [this] { OnClose(); });
    SubscribeEventToTask(_view->CareerChangeLockedEvent(), [this] { return OnCareerChangeLocked(); });
    SubscribeEventToTask(_view->PlayerIntroductionEvent(), [this](int32_t i) { return OnPlayerIntroduction(i); });
    SubscribeEventToTask(_view->CharacterIntroductionEvent(), [this](int32_t i) { return OnCharacterIntroduction(i); });
    SubscribeEventToTask(_view->SwitchStyleEvent(), [this](int i) { return OnSwitchStyle(i); });
    SubscribeEventToTask(_view->ChangePoseEvent(), [this] { return OnChangePose(); });
}

void ProfileDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void ProfileDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    // Only announces the wish to close; taking the view down is up to the subscribers of
    // CloseEvent.
    _closeSubject.OnNext();
}

engine::Task<void> ProfileDialogPresenter::OnCareerChangeLocked()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    co_await ShowConditionAsync(_model->Character->CareerUnlockConditionText());
}

engine::Task<void> ProfileDialogPresenter::OnPlayerIntroduction(int32_t index)
{
    // The index is the slot position sent by FillIcons, and one outside the list is ignored: with
    // 3 entries, both 3 and -1 return a completed task.
    if (index < 0 || size_t(index) >= _model->PlayerIntroductions.size())
        return engine::Task<void>::CompletedTask();
    return OnIntroduction(_model->PlayerIntroductions[size_t(index)], false);
}

engine::Task<void> ProfileDialogPresenter::OnCharacterIntroduction(int32_t index)
{
    if (index < 0 || size_t(index) >= _model->CharacterIntroductions.size())
        return engine::Task<void>::CompletedTask();
    return OnIntroduction(_model->CharacterIntroductions[size_t(index)], true);
}

engine::Task<void> ProfileDialogPresenter::OnIntroduction(
    const ProfileDialogIntroductionModel& entry, bool confirmAgain)
{
    auto self = shared_from_this();
    // Copied out of entry before the first await, so the row stays alive on its own for both
    // dialogs.
    auto introduction = entry.Introduction;
    IInterfaceSounds::Current().PlayOk2Effect();
    if (entry.Locked) {
        co_await ShowConditionAsync(introduction->UnlockConditionText());
        // Comes after the condition dialog's await has returned, hence a second sound for one tap;
        // the player row passes false and skips it.
        if (confirmAgain)
            IInterfaceSounds::Current().PlayOk2Effect();
        co_return;
    }
    LocatorParameters parameters;
    parameters.Add(ProfileCommentDialogPresenter::ParameterKeys::CharacterIntroduction, introduction);
    co_await ShowModalAsync<ProfileCommentDialogPresenter>(std::move(parameters));
}

engine::Task<void> ProfileDialogPresenter::ShowSettingAsync(int32_t settingId)
{
    const MasterCharacterAssetSetting& setting = _database->MasterCharacterAssetSettingTable().FindById(settingId);
    setting.RequireAssets(*_assetMap);
    co_await _assetMap->LoadAllRequestsAsync();
    if (_view)
        co_await _view->SetCharacterAsync(setting, *_assetMap);
}

engine::Task<void> ProfileDialogPresenter::OnSwitchStyle(int index)
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    const int previous = _selectingStyleIndex;
    // The focus moves before the load. With style 0 and pose 1, a tap on tab 1 asks for
    // MonsterCharacterAssetSettingId2, and a failure puts the focus back on 0.
    _view->SwitchStyleChangeTab(index);
    try {
        co_await ShowSettingAsync(_model->GetCharacterAssetSettingId(index == 1, _selectingPoseIndex == 1));
    } catch (...) {
        // The picture did not change, so neither does the focused tab.
        if (_view)
            _view->SwitchStyleChangeTab(previous);
        throw;
    }
    // Not reached when the swap throws, so the index stays on the style whose picture is still
    // shown.
    _selectingStyleIndex = index;
}

engine::Task<void> ProfileDialogPresenter::OnChangePose()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    // Toggles between 0 and 1 in a local value: a failed load throws past the assignment below,
    // and the next tap tries the same pose again.
    const int32_t pose = _selectingPoseIndex == 0 ? 1 : 0;
    co_await ShowSettingAsync(_model->GetCharacterAssetSettingId(_selectingStyleIndex == 1, pose == 1));
    _selectingPoseIndex = pose;
}

} // namespace ostrel
