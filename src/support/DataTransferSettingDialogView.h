/*
 * Declares a dialog view that displays a fixed code and takes one password. The code goes in once
 * through Initialize, while the password makes a round trip: out by InputEvent after an edit, back
 * by UpdateInput with the OK state. LoadAsync comes first, then Initialize, then the
 * subscriptions, because the accessors use the parts directly.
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
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace ostrel {

// The take-over setting dialog: this account's code with a copy button, and a new password
// reported when its edit ends.
class DataTransferSettingDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/DataTransferSettingDialogView";
    // AppearAsync hands this name to the animator as text, so it must match the template's
    // animation.
    static constexpr std::string_view AppearAnimationName = "DialogView_open";
    static constexpr std::string_view DisappearAnimationName = "DialogView_close";

    // Carries raw pointers from the template to SetParts; one left null makes LoadAsync throw.
    struct Parts {
        engine::Animator* animator = nullptr;
        ButtonView* closeButton = nullptr;
        ButtonView* okButton = nullptr;
        ButtonView* copyButton = nullptr;
        engine::PointerClickTrigger* closePointerClickTrigger = nullptr;
        // Masked by the template.
        engine::InputField* passwordInput = nullptr;
        engine::Text* takeOverLabel = nullptr;
    };

    static engine::Task<DataTransferSettingDialogView*> LoadAsync();

    // Hidden until shown; the label shows the code.
    void Initialize(const std::string& takeOverCode);
    // Replaces the field's text without raising an event, and lets OK be pressed only when
    // okEnabled is true.
    void UpdateInput(const std::string& password, bool okEnabled);

    // Fires on a click on the separate trigger, not on the close button, so a listener that wants
    // both ways of closing subscribes to both streams.
    engine::Observable<engine::Unit> CloseEvent() const;
    engine::Observable<engine::Unit> CloseButtonEvent() const { return _closeButton->OnClickObservable(); }
    engine::Observable<engine::Unit> OkEvent() const { return _okButton->OnClickObservable(); }
    engine::Observable<engine::Unit> CopyEvent() const { return _copyButton->OnClickObservable(); }
    // Carries only the password text, with no tag, as this dialog has a single field.
    engine::Observable<std::string> InputEvent() const { return _inputSubject.AsObservable(); }

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    // Overwrites every part, including with null, so the set has to be complete each time.
    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _okButton;
    engine::ObjectPtr<ButtonView> _copyButton;
    engine::ObjectPtr<engine::PointerClickTrigger> _closePointerClickTrigger;
    engine::ObjectPtr<engine::InputField> _passwordInput;
    engine::ObjectPtr<engine::Text> _takeOverLabel;
    // Passes edits on from the field, so listeners depend on this view and not on the input part
    // itself.
    engine::Subject<std::string> _inputSubject;
};

} // namespace ostrel
