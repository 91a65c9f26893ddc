/*
 * Creates the comment dialog, writes the speaker's title and words, and hands the speaker's
 * picture to the character view. Two close buttons are merged into one event. The appear and
 * disappear overrides add an animation to the base class's steps and guard against the view being
 * destroyed while they wait.
 */
#include "gallery/ProfileCommentDialogView.h"

#include "gallery/GalleryViews.h"
#include "gallery/ProfileDialogModel.h"

#include "framework/AnimatorExtension.h"
#include "masterdata/scenario/CharacterContent.h"

#include "engine/rx/Merge.h"

#include <string>

namespace ostrel {

engine::Task<ProfileCommentDialogView*> ProfileCommentDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<ProfileCommentDialogView>();
    // AppearAsync and DisappearAsync use the animator without testing it and rely on this check.
    RequireView(view, PrefabPath,
        view && view->_animator && view->_title && view->_text && view->_closeButton && view->_closeButton2
            && view->_characterView);
    co_return view;
}

void ProfileCommentDialogView::SetParts(const Parts& parts)
{
    _animator = parts.animator;
    _title = parts.title;
    _text = parts.text;
    _closeButton = parts.closeButton;
    _closeButton2 = parts.closeButton2;
    _characterView = parts.characterView;
}

engine::Task<void> ProfileCommentDialogView::InitializeAsync(const MasterCharacterIntroduction& introduction,
    const MasterCharacter& speaker, const MasterCharacterAssetSetting& setting, const IAssetMap& assets)
{
    DialogView::Initialize();
    // A speaker without a first name leaves just the suffix as the title.
    _title->SetText(speaker.FirstName().value_or("") + "からの一言");
    _text->SetText(ProfileDialogModel::ReplaceUserName(introduction.Text().value_or("")));
    // Not a coroutine itself: the title and text are set before it returns, and the returned task
    // covers only the picture.
    return _characterView->UpdateAssetAsync(setting.ToCharacterContent(assets), false);
}

engine::Observable<engine::Unit> ProfileCommentDialogView::CloseEvent() const
{
    return engine::Merge(_closeButton->OnClickObservable(), _closeButton2->OnClickObservable());
}

engine::Task<void> ProfileCommentDialogView::AppearAsync()
{
    engine::ObjectPtr<ProfileCommentDialogView> self = this;
    co_await DialogView::AppearAsync();
    // Tested after the await, because the base step may outlast the view.
    if (self)
        co_await AnimatorExtension::PlayAsync(*self->_animator, std::string(AppearAnimationName), {});
}

engine::Task<void> ProfileCommentDialogView::DisappearAsync()
{
    engine::ObjectPtr<ProfileCommentDialogView> self = this;
    // Runs before the base class's step so that the closing animation plays first; if the view
    // goes meanwhile, that step is skipped.
    co_await AnimatorExtension::PlayAsync(*_animator, std::string(DisappearAnimationName), {});
    if (self)
        co_await self->DialogView::DisappearAsync();
}

} // namespace ostrel
