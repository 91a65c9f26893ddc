#pragma once

#include "gallery/ProfileDialogModel.h"
#include "gallery/ProfileDialogView.h"

#include "framework/AssetMap.h"
#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <memory>

namespace ostrel {

// One character's profile. Icons open the comment dialog or show their unlock condition; the
// style tabs and the pose button swap the picture set once the new one is on screen.
class ProfileDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        // In: a std::shared_ptr<const ProfileDialogModel>.
        static constexpr const char* ProfileDialogModel = "ProfileDialogModel";
    };
    static constexpr const char* UnlockConditionTitle = "開放条件";

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

    ProfileDialogView* View() const { return _view.Get(); }
    int32_t SelectingStyleIndex() const { return _selectingStyleIndex; }
    int32_t SelectingPoseIndex() const { return _selectingPoseIndex; }

private:
    void OnClose();
    engine::Task<void> OnCareerChangeLocked();
    engine::Task<void> OnPlayerIntroduction(int32_t index);
    engine::Task<void> OnCharacterIntroduction(int32_t index);
    engine::Task<void> OnIntroduction(const ProfileDialogIntroductionModel& entry, bool confirmAgain);
    engine::Task<void> OnSwitchStyle(int index);
    engine::Task<void> OnChangePose();
    // Loads the set and shows it.
    engine::Task<void> ShowSettingAsync(int32_t settingId);

    engine::ObjectPtr<ProfileDialogView> _view;
    std::shared_ptr<const ProfileDialogModel> _model;
    std::shared_ptr<const MemoryDatabase> _database;
    std::shared_ptr<AssetMap> _assetMap;
    engine::Subject<engine::Unit> _closeSubject;
    int32_t _selectingStyleIndex = 0;
    int32_t _selectingPoseIndex = 0;
};

} // namespace ostrel
