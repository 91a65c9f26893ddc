#pragma once

#include "story/StorySettingDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

namespace ostrel {

// The music volume slider as a dialog of its own; it takes no parameters and returns nothing.
// The close button, a touch outside its window and the back key close it with the back sound.
class StorySettingDialogPresenter final : public DialogPresenter {
public:
    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnClose();

    engine::ObjectPtr<StorySettingDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
};

} // namespace ostrel
