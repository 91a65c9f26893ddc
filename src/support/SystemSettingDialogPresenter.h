#pragma once

#include "support/SystemSettingDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

namespace ostrel {

// The four reading and sound settings, stored the moment they change, and the player's names
// with the way to the name dialog. It takes no parameters and returns nothing.
class SystemSettingDialogPresenter final : public DialogPresenter {
public:
    // Taps on a tab or a sound switch closer together than this count once.
    static constexpr double ThrottleSeconds = 0.1;
    // The sound-effect slider plays its sample at most this often.
    static constexpr double SeSampleIntervalSeconds = 0.2;

    SystemSettingDialogPresenter();

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void Initialize();
    void OnClose();
    void OnSeVolume(float value);
    engine::Task<void> OnNameSetting();
    // The frame loop's unscaled time: monotonic, so a clock change cannot stop the samples.
    static double Now();

    engine::ObjectPtr<SystemSettingDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    double _prevCheckSeTime;
};

} // namespace ostrel
