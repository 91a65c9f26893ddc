/*
 * Fills the profile prefab for one character and turns touches into events. LoadAsync instantiates
 * the prefab and checks its parts, RequireAssets names the sprites to load, and InitializeAsync
 * then writes either the heroine's panel or the normal one before it awaits the character picture.
 * FillIcons links each used icon slot to a subject that sends the slot's index.
 * _currentCareerText, set during initialization, lets SetCareerText write to the visible panel
 * without knowing which one it is.
 */
#include "gallery/ProfileDialogView.h"

#include "gallery/GalleryViews.h"

#include "savedata/SaveData.h"

#include "framework/AnimatorExtension.h"
#include "masterdata/scenario/CharacterContent.h"

#include "engine/assets/Sprite.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/Merge.h"

#include <algorithm>

namespace ostrel {
namespace {

void RequirePicture(IAssetRequestHandler& handler, const std::optional<std::string>& address)
{
    if (address && !address->empty())
        handler.RequireAsset<engine::Sprite>(*address);
}

} // namespace

engine::Task<ProfileDialogView*> ProfileDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<ProfileDialogView>();
    RequireView(view, PrefabPath, view && view->Complete());
    co_return view;
}

void ProfileDialogView::SetParts(Parts parts)
{
    _animator = parts.animator;
    _closeButton = parts.closeButton;
    _careerChangeLockedButton = parts.careerChangeLockedButton;
    _akariCareerChangeLockedButton = parts.akariCareerChangeLockedButton;
    _characterView = parts.characterView;
    _styleTabBar = parts.styleTabBar;
    _changePoseButton = parts.changePoseButton;
    _parts = std::move(parts);
}

bool ProfileDialogView::Complete() const
{
    const Parts& p = _parts;
    // A null slot inside a list fails the check; an empty list passes, as all_of is true for no
    // elements.
    auto all = [](const std::vector<ProfileDialogIntroductionIconView*>& slots) {
        return std::all_of(slots.begin(), slots.end(), [](auto* slot) { return slot != nullptr; });
    };
    return _animator && _closeButton && p.ruby && p.name && p.schoolGrade && p.height && p.personality && p.hobby
        && p.like && p.dislike && p.career && _careerChangeLockedButton && p.playerIntroductionLabel
        && all(p.playerIntroductionIconViews) && p.characterIntroductionLabel && all(p.characterIntroductionIconViews)
        && p.normalLeftRoot && p.akariLeftRoot && p.akariRuby && p.akariName && p.akariSchoolGrade && p.akariCareer
        && _akariCareerChangeLockedButton && p.bg && _characterView && _styleTabBar && _changePoseButton;
}

// Used for both the request and the later GetAsset, so the two cannot drift apart; a file name of
// park gives Background/park.
std::string ProfileDialogView::BackgroundAddress(const ProfileDialogModel& model, const MemoryDatabase& database)
{
    const MasterBackground& background
        = database.MasterBackgroundTable().FindById(model.Character->ProfileBackgroundId());
    return "Background/" + background.FileName().value_or("");
}

void ProfileDialogView::RequireAssets(
    IAssetRequestHandler& handler, const ProfileDialogModel& model, const MemoryDatabase& database)
{
    for (const auto* list : {&model.PlayerIntroductions, &model.CharacterIntroductions})
        for (const auto& entry : *list)
            RequirePicture(handler, entry.Introduction->RoundIconPath());
    handler.RequireAsset<engine::Sprite>(BackgroundAddress(model, database));
}

engine::Task<void> ProfileDialogView::InitializeAsync(const ProfileDialogModel& model,
    const MasterCharacterAssetSetting& defaultSetting, const MemoryDatabase& database, const IAssetMap& assets)
{
    // Lets the code after the await find out whether the view still exists, which a plain this
    // could not tell.
    engine::ObjectPtr<ProfileDialogView> self = this;
    DialogView::Initialize();
    const MasterCharacter& character = *model.Character;
    const Parts& p = _parts;
    p.normalLeftRoot->SetActive(!model.IsAkari());
    p.akariLeftRoot->SetActive(model.IsAkari());
    auto saveData = SaveData::Instance();
    if (model.IsAkari()) {
        // Without save data the two name texts stay as they were.
        if (saveData) {
            p.akariRuby->SetText(saveData->KanaSeiName() + " " + saveData->KanaMeiName());
            p.akariName->SetText(saveData->KanjiSeiName() + " " + saveData->KanjiMeiName());
        }
        p.akariSchoolGrade->SetText(character.SchoolGrade().value_or(""));
        _currentCareerText = p.akariCareer;
        _akariCareerChangeLockedButton->GetNode().SetActive(model.CareerChangeLocked);
    } else {
        p.ruby->SetText(character.LastNameRuby().value_or("") + " " + character.FirstNameRuby().value_or(""));
        p.name->SetText(character.FullName().value_or(""));
        p.schoolGrade->SetText(character.SchoolGrade().value_or(""));
        p.height->SetText(character.Height().value_or(""));
        // These four fields go through ReplaceUserName, so line-break sequences and the default
        // heroine name are replaced in them; the fields above are shown exactly as stored.
        p.personality->SetText(ProfileDialogModel::ReplaceUserName(character.Personality().value_or("")));
        p.hobby->SetText(ProfileDialogModel::ReplaceUserName(character.Hobby().value_or("")));
        p.like->SetText(ProfileDialogModel::ReplaceUserName(character.Like().value_or("")));
        p.dislike->SetText(ProfileDialogModel::ReplaceUserName(character.Dislike().value_or("")));
        _currentCareerText = p.career;
        _careerChangeLockedButton->GetNode().SetActive(model.CareerChangeLocked);
        // A stored name of 花子 gives 花子への一言; without save data only the ending is shown.
        p.playerIntroductionLabel->SetText((saveData ? saveData->KanjiMeiName() : std::string()) + "への一言");
        FillIcons(model.PlayerIntroductions, p.playerIntroductionIconViews, _playerIntroductionSubject, assets);
        p.characterIntroductionLabel->SetText(character.FirstName().value_or("") + "への一言");
        FillIcons(
            model.CharacterIntroductions, p.characterIntroductionIconViews, _characterIntroductionSubject, assets);
    }
    p.bg->SetSprite(assets.GetAsset<engine::Sprite>(BackgroundAddress(model, database)));
    co_await SetCharacterAsync(defaultSetting, assets);
    // The view may have gone while the picture was loading, and the lines below use its members.
    if (!self)
        co_return;
    _styleTabBar->GetNode().SetActive(model.StyleSwitchActive());
    // Index 0 matches the presenter's initial _selectingStyleIndex; both have to start on the same
    // style.
    _styleTabBar->Initialize(_parts.styleTabBarContents, 0);
    _changePoseButton->GetNode().SetActive(model.PoseSwitchActive());
}

void ProfileDialogView::FillIcons(const std::vector<ProfileDialogIntroductionModel>& introductions,
    const std::vector<ProfileDialogIntroductionIconView*>& slots, engine::Subject<int32_t>& subject,
    const IAssetMap& assets)
{
    // Runs over the slots, not the entries: with 5 slots and 3 entries, slots 0 to 2 are filled
    // and 3 and 4 hidden. Entries beyond the last slot are not shown.
    for (size_t i = 0; i < slots.size(); ++i) {
        const bool shown = i < introductions.size();
        slots[i]->GetNode().SetActive(shown);
        if (!shown)
            continue;
        slots[i]->Initialize(introductions[i], assets);
        const auto index = int32_t(i);
        // The subscription is tied to the slot's node and captures subject by reference, which is
        // why callers pass a member of the view and not a local.
        engine::AddTo(
            slots[i]->ClickEvent().Subscribe([&subject, index](const engine::Unit&) { subject.OnNext(index); }),
            slots[i]->GetNode());
    }
}

engine::Task<void> ProfileDialogView::SetCharacterAsync(
    const MasterCharacterAssetSetting& setting, const IAssetMap& assets)
{
    return _characterView->UpdateAssetAsync(setting.ToCharacterContent(assets), false);
}

void ProfileDialogView::SetCareerText(const std::string& text)
{
    if (_currentCareerText)
        _currentCareerText->SetText(ProfileDialogModel::ReplaceUserName(text));
}

engine::Observable<engine::Unit> ProfileDialogView::CareerChangeLockedEvent() const
{
    // Which button is active depends on the character; merging both spares the listener a case for
    // the heroine.
    return engine::Merge(
        _careerChangeLockedButton->OnClickObservable(), _akariCareerChangeLockedButton->OnClickObservable());
}

engine::Task<void> ProfileDialogView::AppearAsync()
{
    engine::ObjectPtr<ProfileDialogView> self = this;
    // The base class appears first and the animation follows; DisappearAsync runs the two in
    // reverse.
    co_await DialogView::AppearAsync();
    if (self)
        co_await AnimatorExtension::PlayAsync(*self->_animator, std::string(AppearAnimationName), {});
}

engine::Task<void> ProfileDialogView::DisappearAsync()
{
    engine::ObjectPtr<ProfileDialogView> self = this;
    co_await AnimatorExtension::PlayAsync(*_animator, std::string(DisappearAnimationName), {});
    // The qualified call runs the base version; an unqualified one would come back into this
    // override and recurse.
    if (self)
        co_await self->DialogView::DisappearAsync();
}

} // namespace ostrel
