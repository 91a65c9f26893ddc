/*
 * Connects the controls of the system setting dialog to the save data. A moved slider or pressed
 * toggle stores its value at once and then has its tab redrawn, so closing asks nothing and has no
 * values left to store. The tabs just switch pages, and the name button opens the name dialog on
 * top and refreshes the player tab afterwards. Handlers test the view before using it, since it
 * may be gone when an event arrives.
 */
#include "support/SystemSettingDialogPresenter.h"

#include "support/NameSettingDialogPresenter.h"
#include "support/SystemSettingValues.h"

#include "savedata/SaveData.h"

#include "framework/IInterfaceSounds.h"

#include "engine/core/FrameLoop.h"

namespace ostrel {

// Starting from the present time holds the first volume sample back until SeSampleIntervalSeconds
// have passed since construction.
SystemSettingDialogPresenter::SystemSettingDialogPresenter() : _prevCheckSeTime(Now())
{
}

double SystemSettingDialogPresenter::Now()
{
    // Unscaled time keeps running when the game time is slowed or paused, so the sample interval
    // stays in real seconds.
    return engine::FrameLoop::Current().GetTime().UnscaledTimeSinceStart();
}

engine::Task<void> SystemSettingDialogPresenter::LoadAsync(std::optional<LocatorParameters>)
{
    auto self = shared_from_this();
    _view = co_await SystemSettingDialogView::LoadAsync();
    Initialize();
}

void SystemSettingDialogPresenter::Initialize()
{
    SystemSettingDialogView& view = *_view;
    SubscribeEventToTask(view.CloseEvent(), [this] { OnClose(); });
    const auto tab = [this](SystemSettingDialogToggleView& toggle) {
        // ThrottleFirst lets the first click through and drops those that follow within
        // ThrottleSeconds. The handler holds an ObjectPtr to the toggle instead of the reference,
        // so it can notice when the toggle has been destroyed.
        SubscribeEventToTask(toggle.OnClickAsObservable().AsUnitObservable().ThrottleFirst(ThrottleSeconds),
            [this, target = engine::ObjectPtr<SystemSettingDialogToggleView>(toggle)] {
                if (!_view || !target)
                    return;
                _view->SetActiveTab(*target);
                IInterfaceSounds::Current().PlayOk2Effect();
            });
    };
    tab(view.SoundTabView());
    tab(view.StoryTabView());
    tab(view.PlayerTabView());
    SubscribeEventToTask(view.BgmVolumeSlider().OnValueChangedAsObservable(), [this](float value) {
        SaveData::SetBgmVolume(value);
        if (_view)
            _view->UpdateSoundTab();
    });
    // Throttled like the tabs; here a double tap would otherwise switch the sound off and straight
    // on again.
    SubscribeEventToTask(
        view.BgmToggleView().OnClickAsObservable().AsUnitObservable().ThrottleFirst(ThrottleSeconds), [this] {
            if (!_view)
                return;
            // The new volume is worked out from the slider's present position, so no separate on
            // or off flag has to be kept in step with it.
            SaveData::SetBgmVolume(SystemSettingValues::ToggledVolume(_view->BgmVolumeSlider().Value()));
            _view->UpdateSoundTab();
            IInterfaceSounds::Current().PlayOk2Effect();
        });
    SubscribeEventToTask(
        view.SeVolumeSlider().OnValueChangedAsObservable(), [this](float value) { OnSeVolume(value); });
    SubscribeEventToTask(
        view.SeToggleView().OnClickAsObservable().AsUnitObservable().ThrottleFirst(ThrottleSeconds), [this] {
            if (!_view)
                return;
            SaveData::SetSeVolume(SystemSettingValues::ToggledVolume(_view->SeVolumeSlider().Value()));
            _view->UpdateSoundTab();
            IInterfaceSounds::Current().PlayOk2Effect();
        });
    SubscribeEventToTask(view.TypeSpeedSlider().OnValueChangedAsObservable(), [this](float value) {
        // The raw position goes through StepByStepSliderValue before it is stored, unlike the
        // volumes, which are stored as they come.
        SaveData::SetTypeSpeed(SystemSettingValues::StepByStepSliderValue(value));
        if (_view)
            _view->UpdateStoryTab();
    });
    SubscribeEventToTask(view.TextSpeedSlider().OnValueChangedAsObservable(), [this](float value) {
        SaveData::SetTextSpeed(SystemSettingValues::StepByStepSliderValue(value));
        if (_view)
            _view->UpdateStoryTab();
    });
    SubscribeEventToTask(view.NameSettingButton().OnClickObservable(), [this] { return OnNameSetting(); });
}

void SystemSettingDialogPresenter::OnBackKey()
{
    ExecuteTask([this] { OnClose(); });
}

void SystemSettingDialogPresenter::OnClose()
{
    IInterfaceSounds::Current().PlayBackEffect();
    _closeSubject.OnNext();
}

void SystemSettingDialogPresenter::OnSeVolume(float value)
{
    // The volume is set before the sample is played, so the player hears the new setting.
    SaveData::SetSeVolume(value);
    const double now = Now();
    // Dragging raises many changes in a row, and this limits the sound to one per interval. A
    // skipped change leaves the stored time alone, so the interval counts from the last sample
    // played.
    if (now - _prevCheckSeTime > SeSampleIntervalSeconds) {
        // A sample of the new volume.
        IInterfaceSounds::Current().PlayOk1Effect();
        _prevCheckSeTime = now;
    }
    if (_view)
        _view->UpdateSoundTab();
}

engine::Task<void> SystemSettingDialogPresenter::OnNameSetting()
{
    auto self = shared_from_this();
    IInterfaceSounds::Current().PlayOk2Effect();
    co_await DialogPresenter::ShowModalAsync<NameSettingDialogPresenter>(LocatorParameters());
    // Runs however the name dialog was closed, because it returns nothing that would tell whether
    // a name was saved.
    if (_view)
        _view->UpdatePlayerTab();
}

} // namespace ostrel
