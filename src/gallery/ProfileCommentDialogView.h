/*
 * Shows a single introduction in a dialog of its own, together with the speaker's picture. The
 * prefab's pieces arrive through SetParts and are kept as ObjectPtr handles; InitializeAsync then
 * receives the introduction, the speaker and the picture setting along with the asset map. What
 * that setting needs is requested separately through RequireAssets. The two animation methods and
 * CloseEvent cover the rest of the dialog's life.
 */
#pragma once

#include "story/CharacterView.h"

#include "framework/ButtonView.h"
#include "framework/DialogView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "masterdata/records/MasterCharacter.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"
#include "masterdata/records/MasterCharacterIntroduction.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace ostrel {

// One introduction as a word from its speaker, with the speaker's picture.
class ProfileCommentDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/ProfileCommentDialogView";
    // The template plays the name dialog's states.
    static constexpr std::string_view AppearAnimationName = "NameSettingDialogView_appear";
    // Ends in _close where ProfileDialogView's closing state ends in _disappear, so the name
    // cannot be derived from a common pattern.
    static constexpr std::string_view DisappearAnimationName = "NameSettingDialogView_close";

    struct Parts {
        engine::Animator* animator = nullptr;
        engine::Text* title = nullptr;
        engine::Text* text = nullptr;
        ButtonView* closeButton = nullptr;
        ButtonView* closeButton2 = nullptr;
        // Qualified because the accessor CharacterView() below hides the type's name inside this
        // class.
        ostrel::CharacterView* characterView = nullptr;
    };

    static engine::Task<ProfileCommentDialogView*> LoadAsync();
    // Forwards the setting's requests to handler; loading them is a separate step for the caller.
    static void RequireAssets(IAssetRequestHandler& handler, const MasterCharacterAssetSetting& setting)
    {
        setting.RequireAssets(handler);
    }
    engine::Task<void> InitializeAsync(const MasterCharacterIntroduction& introduction, const MasterCharacter& speaker,
        const MasterCharacterAssetSetting& setting, const IAssetMap& assets);

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    // Either close button.
    engine::Observable<engine::Unit> CloseEvent() const;
    // This accessor and the two below dereference their handles, so SetParts must have supplied
    // the parts first.
    const engine::Text& Title() const { return *_title; }
    const engine::Text& Text() const { return *_text; }
    const ostrel::CharacterView& CharacterView() const { return *_characterView; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<engine::Text> _title;
    engine::ObjectPtr<engine::Text> _text;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _closeButton2;
    engine::ObjectPtr<ostrel::CharacterView> _characterView;
};

} // namespace ostrel
