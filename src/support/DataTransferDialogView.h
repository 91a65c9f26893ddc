/*
 * Declares a dialog view that joins two text fields and three ways of pressing (an OK button, a
 * close button and a separate pointer trigger) into streams a listener can subscribe to. Edits
 * from either field leave through one subject as tagged pairs, and UpdateInput is the way back,
 * carrying both texts and the OK state together. The inline button accessors go straight through
 * the part pointers, so SetParts has to run before they are called.
 */
#pragma once

#include "framework/ButtonView.h"
#include "framework/DialogView.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerClickTrigger.h"

#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

// Tells the listener which field a text came from, since both fields share one stream.
enum class DataTransferDialogInputType : int32_t { TakeOverCode = 0, Password = 1 };

// The take-over dialog: the other account's code and password, reported when an edit ends.
class DataTransferDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/DataTransferDialogView";
    // Names are plain strings, so a mismatch with the template's animations shows up only at run
    // time.
    static constexpr std::string_view AppearAnimationName = "DialogView_open";
    static constexpr std::string_view DisappearAnimationName = "DialogView_close";

    // Every pointer starts as null, so a part the template leaves out can be told from one it
    // supplies.
    struct Parts {
        engine::Animator* animator = nullptr;
        ButtonView* closeButton = nullptr;
        ButtonView* okButton = nullptr;
        engine::PointerClickTrigger* closePointerClickTrigger = nullptr;
        engine::InputField* takeOverCodeInput = nullptr;
        // Masked by the template: the password is never shown.
        engine::InputField* passwordInput = nullptr;
    };

    static engine::Task<DataTransferDialogView*> LoadAsync();

    // Hidden until shown; both fields report their text when an edit ends.
    void Initialize() override;
    // The fields show the values without raising change events.
    void UpdateInput(const std::string& takeOverCode, const std::string& password, bool okEnabled);

    engine::Observable<engine::Unit> CloseEvent() const;
    engine::Observable<engine::Unit> CloseButtonEvent() const { return _closeButton->OnClickObservable(); }
    engine::Observable<engine::Unit> OkEvent() const { return _okButton->OnClickObservable(); }
    // The first half of the pair names the field and the second holds its text; handing out an
    // observable keeps publishing inside the view.
    engine::Observable<std::pair<DataTransferDialogInputType, std::string>> InputEvent() const
    {
        return _inputSubject.AsObservable();
    }

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _okButton;
    engine::ObjectPtr<engine::PointerClickTrigger> _closePointerClickTrigger;
    engine::ObjectPtr<engine::InputField> _takeOverCodeInput;
    engine::ObjectPtr<engine::InputField> _passwordInput;
    engine::Subject<std::pair<DataTransferDialogInputType, std::string>> _inputSubject;
};

} // namespace ostrel
