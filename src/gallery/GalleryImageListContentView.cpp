/*
 * Shows a picture cell in one of two states, chosen by the model's lock flag: a cover with text,
 * or the picture itself.
 */
#include "gallery/GalleryImageListContentView.h"

#include "engine/assets/Sprite.h"

namespace ostrel {

void GalleryImageListContentView::SetParts(const Parts& parts)
{
    _image = parts.image;
    _locked = parts.locked;
    _lockedText = parts.lockedText;
    _buttonView = parts.buttonView;
}

void GalleryImageListContentView::Initialize(const GalleryImageContentModel& model, const IAssetMap& assets)
{
    _locked->SetActive(model.Locked());
    _buttonView->SetEnabled(!model.Locked());
    // Only an unlocked cell fetches its sprite. Chapter "A" and story "B C" give "Aルート" with "B C"
    // below it.
    if (model.Locked())
        _lockedText->SetText(model.ChapterName() + "ルート\n" + model.StoryName());
    else
        _image->SetSprite(assets.GetAsset<engine::Sprite>(model.ImagePath()));
}

} // namespace ostrel
