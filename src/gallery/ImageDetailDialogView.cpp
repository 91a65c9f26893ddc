/*
 * Creates the picture dialog, fills in its text and sprite, and plays its animations around the
 * base class's appear and disappear steps. RequireAssets and Initialize use the same image path,
 * so the request must be loaded before Initialize asks for the sprite.
 */
#include "gallery/ImageDetailDialogView.h"

#include "gallery/GalleryViews.h"

#include "framework/AnimatorExtension.h"

#include "engine/assets/Sprite.h"

#include <string>

namespace ostrel {

engine::Task<ImageDetailDialogView*> ImageDetailDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<ImageDetailDialogView>();
    // Checks the parts once, so that Initialize and the button events can use them without tests.
    RequireView(view, PrefabPath,
        view && view->_unlockStoryText && view->_image && view->_closeButton && view->_storyButton && view->_animator);
    co_return view;
}

void ImageDetailDialogView::RequireAssets(IAssetRequestHandler& handler, const GalleryImageContentModel& model)
{
    handler.RequireAsset<engine::Sprite>(model.ImagePath());
}

void ImageDetailDialogView::SetParts(const Parts& parts)
{
    _unlockStoryText = parts.unlockStoryText;
    _image = parts.image;
    _closeButton = parts.closeButton;
    _storyButton = parts.storyButton;
    _animator = parts.animator;
}

void ImageDetailDialogView::Initialize(const GalleryImageContentModel& model, const IAssetMap& assets)
{
    DialogView::Initialize();
    _unlockStoryText->SetText(model.ChapterName() + " " + model.StoryName());
    _image->SetSprite(assets.GetAsset<engine::Sprite>(model.ImagePath()));
}

engine::Task<void> ImageDetailDialogView::AppearAsync()
{
    // The view may be destroyed during the await, so members are reached through this pointer
    // afterwards, and the animation is skipped if it has gone.
    engine::ObjectPtr<ImageDetailDialogView> self = this;
    co_await DialogView::AppearAsync();
    if (self && self->_animator)
        co_await AnimatorExtension::PlayAsync(*self->_animator, std::string(AppearAnimationName), {});
}

engine::Task<void> ImageDetailDialogView::DisappearAsync()
{
    engine::ObjectPtr<ImageDetailDialogView> self = this;
    // The reverse order of appearing: the animation plays out before the base class's step runs.
    if (_animator)
        co_await AnimatorExtension::PlayAsync(*_animator, std::string(DisappearAnimationName), {});
    if (self)
        co_await self->DialogView::DisappearAsync();
}

} // namespace ostrel
