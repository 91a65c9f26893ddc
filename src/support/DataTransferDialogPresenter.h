#pragma once

#include "support/DataTransferDialogView.h"

#include "framework/DialogPresenter.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <string>
#include <utility>

namespace ostrel {

// Takes over another account by its code and password, then runs on that account's data. It
// takes no parameters and returns nothing.
class DataTransferDialogPresenter final : public DialogPresenter {
public:
    void OnBackKey() override;
    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;

private:
    void OnInput(const std::pair<DataTransferDialogInputType, std::string>& input);
    void UpdateView();
    bool Validate() const;
    engine::Task<void> OnOkAsync();
    void OnClose();

    engine::ObjectPtr<DataTransferDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    std::string _takeOverCode;
    // Held only here and in the masked field; never logged.
    std::string _password;
};

} // namespace ostrel
