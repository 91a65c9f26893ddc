/*
 * Declares the profile dialog's view, which knows nothing of the presenter: data goes in through
 * InitializeAsync, SetCharacterAsync and SetCareerText, and touches come out as observables. The
 * prefab's parts are bound through SetParts and checked in LoadAsync, and InitializeAsync must run
 * before the career text is written. Buttons, tab bar and character view are held twice, raw in
 * _parts and as ObjectPtr members, and the methods work through the latter.
 */
#pragma once

#include "gallery/ProfileDialogIntroductionIconView.h"
#include "gallery/ProfileDialogModel.h"

#include "story/CharacterView.h"

#include "framework/ButtonView.h"
#include "framework/DialogView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"
#include "framework/TabBar.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// One character's profile: names, fields and career, its picture on its background, two rows
// of introduction icons, and the style tabs and pose button when it has those pictures. The
// heroine has a panel of her own filled with the player's names.
class ProfileDialogView final : public DialogView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/ProfileDialogView";
    static constexpr std::string_view AppearAnimationName = "ProfileDialogView_appear";
    static constexpr std::string_view DisappearAnimationName = "ProfileDialogView_disappear";

    // Pieces of the prefab, null until bound; Complete decides which of them are required.
    struct Parts {
        engine::Animator* animator = nullptr;
        ButtonView* closeButton = nullptr;
        engine::Text *ruby = nullptr, *name = nullptr;
        engine::Text *schoolGrade = nullptr, *height = nullptr, *personality = nullptr, *hobby = nullptr,
                     *like = nullptr, *dislike = nullptr, *career = nullptr;
        ButtonView* careerChangeLockedButton = nullptr;
        engine::Text* playerIntroductionLabel = nullptr;
        // The position in this list is the introduction's index in the model and the value sent on
        // a tap.
        std::vector<ProfileDialogIntroductionIconView*> playerIntroductionIconViews;
        engine::Text* characterIntroductionLabel = nullptr;
        std::vector<ProfileDialogIntroductionIconView*> characterIntroductionIconViews;
        engine::Node* normalLeftRoot = nullptr;
        engine::Node* akariLeftRoot = nullptr;
        engine::Text *akariRuby = nullptr, *akariName = nullptr, *akariSchoolGrade = nullptr, *akariCareer = nullptr;
        ButtonView* akariCareerChangeLockedButton = nullptr;
        engine::Image* bg = nullptr;
        ostrel::CharacterView* characterView = nullptr;
        TabBar* styleTabBar = nullptr;
        std::vector<TabBar::Content> styleTabBarContents;
        ButtonView* changePoseButton = nullptr;
    };

    static engine::Task<ProfileDialogView*> LoadAsync();
    // The introductions' icons (locked ones too), then the profile background.
    static void RequireAssets(
        IAssetRequestHandler& handler, const ProfileDialogModel& model, const MemoryDatabase& database);
    static std::string BackgroundAddress(const ProfileDialogModel& model, const MemoryDatabase& database);

    // Meant to run once per view, after the assets named by RequireAssets and by the default
    // setting have been loaded; a second run would subscribe to the icons again, and one tap would
    // send its index twice. The model is read again after an await, so it must outlive the task.
    engine::Task<void> InitializeAsync(const ProfileDialogModel& model,
        const MasterCharacterAssetSetting& defaultSetting, const MemoryDatabase& database, const IAssetMap& assets);
    // Moves the focus only; the picture needs its own SetCharacterAsync. The presenter also uses
    // this to put the focus back after a failed load.
    void SwitchStyleChangeTab(int index) { _styleTabBar->ChangeFocus(index); }
    // The setting's assets must already be loaded in assets, as the content is built from them
    // during the call.
    engine::Task<void> SetCharacterAsync(const MasterCharacterAssetSetting& setting, const IAssetMap& assets);
    void SetCareerText(const std::string& text);

    engine::Task<void> AppearAsync() override;
    engine::Task<void> DisappearAsync() override;

    engine::Observable<engine::Unit> CloseEvent() const { return _closeButton->OnClickObservable(); }
    engine::Observable<engine::Unit> CareerChangeLockedEvent() const;
    // Sends indices into PlayerIntroductions. Silent for the heroine, whose icons InitializeAsync
    // does not connect.
    engine::Observable<int32_t> PlayerIntroductionEvent() const { return _playerIntroductionSubject.AsObservable(); }
    engine::Observable<int32_t> CharacterIntroductionEvent() const
    {
        return _characterIntroductionSubject.AsObservable();
    }
    // Sends the tab index, of which the presenter treats 1 as the monster state and any other as
    // the default.
    engine::Observable<int> SwitchStyleEvent() const { return _styleTabBar->OnClickObservable(); }
    engine::Observable<engine::Unit> ChangePoseEvent() const { return _changePoseButton->OnClickObservable(); }

    const Parts& Bound() const { return _parts; }
    const TabBar& StyleTabBar() const { return *_styleTabBar; }
    const ostrel::CharacterView& CharacterView() const { return *_characterView; }

    void SetParts(Parts parts);

private:
    // LoadAsync passes the result to RequireView; the other methods dereference the parts it
    // covers without testing them again.
    bool Complete() const;
    void FillIcons(const std::vector<ProfileDialogIntroductionModel>& introductions,
        const std::vector<ProfileDialogIntroductionIconView*>& slots, engine::Subject<int32_t>& subject,
        const IAssetMap& assets);

    Parts _parts;
    engine::ObjectPtr<engine::Animator> _animator;
    engine::ObjectPtr<ButtonView> _closeButton;
    engine::ObjectPtr<ButtonView> _careerChangeLockedButton;
    engine::ObjectPtr<ButtonView> _akariCareerChangeLockedButton;
    engine::ObjectPtr<ostrel::CharacterView> _characterView;
    engine::ObjectPtr<TabBar> _styleTabBar;
    engine::ObjectPtr<ButtonView> _changePoseButton;
    // The icon subscriptions hold references to this subject and the next, so both have to be
    // members of the view.
    engine::Subject<int32_t> _playerIntroductionSubject;
    engine::Subject<int32_t> _characterIntroductionSubject;
    // Points at either career or akariCareer of _parts, and is null until InitializeAsync has
    // chosen.
    engine::ObjectPtr<engine::Text> _currentCareerText;
};

} // namespace ostrel
