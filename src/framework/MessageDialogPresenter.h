#pragma once

#include "framework/DialogPresenter.h"
#include "framework/MessageDialogView.h"

#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Subject.h"

#include <memory>

namespace ostrel {

// The one general-purpose dialog, configured by its parameters. Its one result: whether it
// was cancelled (the close button, a touch on the background or the close area, the back
// key). The first answer stands: the dialog takes no input while it opens or closes.
class MessageDialogPresenter final : public DialogPresenter {
public:
    struct ParameterKeys {
        static constexpr const char* Title = "Title";
        static constexpr const char* Body = "Body";
        static constexpr const char* BackgroundColor = "BackgroundColor";
        static constexpr const char* OkButtonText = "OkButtonText";
        static constexpr const char* HiddenCloseButton = "HiddenCloseButton";
        static constexpr const char* CloseButtonText = "CloseButtonText";
        static constexpr const char* HideAllButton = "HideAllButton";
        static constexpr const char* PositiveSe1 = "PositiveSe1";
        static constexpr const char* Canceled = "Canceled";
    };

    // Asks to confirm a full recovery of the ticket item; true on OK.
    static engine::Task<bool> ShowTicketRecoverAsync();

    engine::Observable<engine::Unit> CloseEvent() const override { return _closeSubject.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    engine::Task<void> LoadAsync(std::optional<LocatorParameters> parameters) override;
    void OnBackKey() override;

private:
    void OnOk();
    void OnClose();

    engine::ObjectPtr<MessageDialogView> _view;
    engine::Subject<engine::Unit> _closeSubject;
    bool _positiveSe1 = false;
};

} // namespace ostrel
