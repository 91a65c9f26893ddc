/*
 * Binds one introduction icon to its entry: SetParts hands over the pieces first, then Initialize
 * switches the two state nodes and fills an unlocked entry's picture and number.
 */
#include "gallery/ProfileDialogIntroductionIconView.h"

#include "engine/assets/Sprite.h"

namespace ostrel {

void ProfileDialogIntroductionIconView::SetParts(const Parts& parts)
{
    _icon = parts.icon;
    _numText = parts.numText;
    _opened = parts.opened;
    _locked = parts.locked;
    _button = parts.button;
}

void ProfileDialogIntroductionIconView::Initialize(const ProfileDialogIntroductionModel& model, const IAssetMap& assets)
{
    // Exactly one of the two nodes is active afterwards, whatever the prefab had set.
    _opened->SetActive(!model.Locked);
    _locked->SetActive(model.Locked);
    if (model.Locked)
        return;
    _icon->SetSprite(assets.GetAsset<engine::Sprite>(model.Introduction->RoundIconPath().value_or("")));
    _numText->SetText(model.Introduction->NumText().value_or(""));
}

} // namespace ostrel
