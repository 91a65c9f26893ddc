#pragma once

#include "support/DataTransferSettingDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <stdexcept>
#include <string>

namespace ostrel {

// The load step of the setting dialog got no take-over code: the server communicator has
// already told the player why, so the opener drops the dialog quietly.
class TakeOverCodeUnavailable final : public std::runtime_error {
public:
    TakeOverCodeUnavailable() : std::runtime_error("the server sent no take-over code") { }
};

// Shows this account's take-over code, copies it and sets a new password for it. It takes no
// parameters and returns nothing.
class DataTransferSettingDialogPresenter final : public DialogPresenter {
public:
    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    // Throws TakeOverCodeUnavailable, before any view exists, when the code request fails.
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnInput(const std::string& text);
    void UpdateView();
    bool Validate() const;
    engine::Task<void> OnOkAsync();
    engine::Task<void> OnCopy();
    void OnClose();

    engine::ObjectPtr<DataTransferSettingDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    std::string _takeOverCode;
    // Held only here and in the masked field; never logged.
    std::string _password;
};

} // namespace ostrel
