/*
 * Declares the view for one slot in a row of introductions. Its pieces come in through SetParts,
 * Initialize shows an entry in them, and touches leave through ClickEvent, which does not say
 * which slot was touched, so the subscriber has to supply the index.
 */
#pragma once

#include "gallery/ProfileDialogIntroductionModel.h"

#include "framework/ButtonView.h"
#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ostrel {

// One round introduction icon of a profile; touchable locked or not.
class ProfileDialogIntroductionIconView final : public View {
public:
    // A piece left out here stays null in the view, and the accessors below dereference without a
    // test.
    struct Parts {
        engine::Image* icon = nullptr;
        engine::Text* numText = nullptr;
        engine::Node* opened = nullptr;
        engine::Node* locked = nullptr;
        ButtonView* button = nullptr;
    };

    // A locked entry keeps the template's icon and number.
    void Initialize(const ProfileDialogIntroductionModel& model, const IAssetMap& assets);
    // Dereferences _button, so subscribing is possible only after SetParts.
    engine::Observable<engine::Unit> ClickEvent() const { return _button->OnClickObservable(); }

    const engine::Image& Icon() const { return *_icon; }
    const engine::Text& NumText() const { return *_numText; }
    const engine::Node& Opened() const { return *_opened; }
    const engine::Node& Locked() const { return *_locked; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Image> _icon;
    engine::ObjectPtr<engine::Text> _numText;
    engine::ObjectPtr<engine::Node> _opened;
    engine::ObjectPtr<engine::Node> _locked;
    engine::ObjectPtr<ButtonView> _button;
};

} // namespace ostrel
