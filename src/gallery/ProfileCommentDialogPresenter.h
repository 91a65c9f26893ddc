#pragma once

#include "gallery/ProfileCommentDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

namespace ostrel {

// The word of one unlocked introduction, from its speaker; opened by the profile dialog.
class ProfileCommentDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        // In: a std::shared_ptr<const MasterCharacterIntroduction>.
        static constexpr const char* CharacterIntroduction = "CharacterIntroduction";
    };

    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

    ProfileCommentDialogView* View() const { return _view.Get(); }

private:
    void OnClose();

    engine::ObjectPtr<ProfileCommentDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
};

} // namespace ostrel
