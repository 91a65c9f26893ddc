/*
 * Declares the view of the picture dialog, which exposes its two buttons as events and leaves
 * their meaning to the subscriber. Expected order: LoadAsync creates and checks the view,
 * RequireAssets names the sprite to load, and Initialize fills the view once that sprite is in the
 * map.
 */
#pragma once

#include "gallery/GalleryImageContentModel.h"

#include "framework/ButtonView.h"
#include "framework/DialogView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace ostrel {

// One unlocked picture of the gallery, large, with the story that unlocked it.
class ImageDetailDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/ImageDetailDialogView";
    // Passed to the animator by name, so they have to match the names used in the template's
    // animator.
    static constexpr std::string_view AppearAnimationName = "ImageDetailDialogView_ui_appear";
    static constexpr std::string_view DisappearAnimationName = "ImageDetailDialogView_ui_disappear";

    // Plain pointers used to hand the parts over; the view keeps them as ObjectPtr.
    struct Parts {
        engine::Text* unlockStoryText = nullptr;
        engine::Image* image = nullptr;
        ButtonView* closeButton = nullptr;
        ButtonView* storyButton = nullptr;
        engine::Animator* animator = nullptr;
    };

    // Throws if the template gives no view or lacks a part.
    static engine::Task<ImageDetailDialogView*> LoadAsync();
    // Static, so the sprite can be requested before a view exists.
    static void RequireAssets(IAssetRequestHandler& handler, const GalleryImageContentModel& model);
    // Hidden until shown; the text is the chapter, one blank, then the story.
    void Initialize(const GalleryImageContentModel& model, const IAssetMap& assets);

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    // Dereferences the button, so it may be called only after SetParts.
    engine::Observable<engine::Unit> CloseEvent() const { return _closeButton->OnClickObservable(); }
    engine::Observable<engine::Unit> StoryEvent() const { return _storyButton->OnClickObservable(); }
    const engine::Text& UnlockStoryText() const { return *_unlockStoryText; }
    const engine::Image& Image() const { return *_image; }

    // Set by the template; every part is required.
    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Text> _unlockStoryText;
    engine::ObjectPtr<engine::Image> _image;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _storyButton;
    engine::ObjectPtr<engine::Animator> _animator;
};

} // namespace ostrel
