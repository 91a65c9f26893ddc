#pragma once

#include "framework/ButtonView.h"
#include "framework/DialogView.h"

#include "engine/anim/Animator.h"
#include "engine/async/Unit.h"
#include "engine/core/Color.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/Text.h"

#include <string>

namespace ostrel {

// The general-purpose dialog: a title, a body, an OK button and a close button over a
// background that cancels when touched.
class MessageDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/MessageDialogView";
    static constexpr std::string_view AppearAnimationName = "DialogView_open";
    static constexpr std::string_view CloseAnimation = "DialogView_close";

    struct Parts {
        engine::Text* title = nullptr;
        engine::Text* body = nullptr;
        engine::Node* okButtonCellRoot = nullptr;
        ButtonView* okButton = nullptr;
        engine::Text* okButtonText = nullptr;
        engine::Node* closeButtonCellRoot = nullptr;
        ButtonView* closeButton = nullptr;
        engine::Text* closeButtonText = nullptr;
        engine::PointerDownTrigger* bgPointerDownTrigger = nullptr;
        engine::PointerDownTrigger* closePointerDownTrigger = nullptr;
        engine::Animator* animator = nullptr;
    };

    static engine::Task<MessageDialogView*> LoadAsync();

    using DialogView::Initialize;
    // Hidden until it appears. Empty labels keep the template's; a colour whose squared
    // length is below 1e-10 keeps the template's background colour.
    void Initialize(const std::string& title, const std::string& body, engine::Color backgroundColor,
        const std::string& okButtonText, const std::string& closeButtonText, bool hiddenCloseButton,
        bool hideAllButton);

    engine::Observable<engine::Unit> OkEvent() const;
    // The close button's clicks and every touch going down on the background or the close
    // area, as one stream.
    engine::Observable<engine::Unit> CloseEvent() const;

    // Shows the dialog and plays its opening animation to its end.
    engine::Task<void> AppearAsync() override;
    // Plays the closing animation to its end, then hides the dialog.
    engine::Task<void> DisappearAsync() override;

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

private:
    void RequireParts() const;

    engine::ObjectPtr<engine::Text> _title;
    engine::ObjectPtr<engine::Text> _body;
    engine::ObjectPtr<engine::Node> _okButtonCellRoot;
    engine::ObjectPtr<ButtonView> _okButton;
    engine::ObjectPtr<engine::Text> _okButtonText;
    engine::ObjectPtr<engine::Node> _closeButtonCellRoot;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<engine::Text> _closeButtonText;
    engine::ObjectPtr<engine::PointerDownTrigger> _bgPointerDownTrigger;
    engine::ObjectPtr<engine::PointerDownTrigger> _closePointerDownTrigger;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel
