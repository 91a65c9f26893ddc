#include "story/BackgroundView.h"

#include "engine/assets/Sprite.h"

namespace ostrel {

std::string BackgroundView::AssetPath(const MasterBackground& masterBackground)
{
    return std::string(AssetPrefix) + masterBackground.FileName().value_or("");
}

void BackgroundView::Set(const MasterBackground& masterBackground, const IAssetMap& assetMap)
{
    if (!_image)
        return;
    auto sprite = assetMap.GetAsset<engine::Sprite>(AssetPath(masterBackground));
    // Without a picture an image draws a plain rectangle: nothing is drawn instead.
    _image->SetEnabled(sprite != nullptr);
    _image->SetSprite(std::move(sprite));
}

void BackgroundView::SetNull()
{
    if (!_image)
        return;
    _image->SetSprite(nullptr);
    _image->SetEnabled(false);
}

} // namespace ostrel
