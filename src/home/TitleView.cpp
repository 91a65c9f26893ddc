/*
 * Fills the title screen from master data, save data and build settings, and switches it between
 * tap-to-start, loading and menu. SetParts has to come first, because the other instance methods
 * work on the parts it stores. Pictures take two steps: RequireAssets names them to a request
 * handler, and SetLastUnlockedStory later fetches the same paths from the asset map. Both look the
 * story up again in the master database, so that data must be loaded by then.
 */
#include "home/TitleView.h"

#include "home/TitlePresenter.h"

#include "savedata/SaveData.h"

#include "server/TokenLoader.h"

#include "framework/AnimatorExtension.h"
#include "framework/BuildSettings.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "engine/assets/Sprite.h"
#include "engine/rx/Never.h"
#include "engine/serial/Utf16.h"

#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

// Throws instead of handing out a null database, so callers need no check of their own.
const MemoryDatabase& Database()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    return *database;
}

// A missing path and an empty one both give the transparent image. RequireAssets and
// SetLastUnlockedStory share this function, so the path requested is the path looked up.
std::string ButtonIconPath(const MasterChapter& chapter)
{
    const std::string path = chapter.TitleButtonIconPath().value_or("");
    return path.empty() ? std::string(TitleView::TransparentImagePath) : path;
}

} // namespace

// For example, "abcdefghijkl" becomes "ID:abcdefgh".
std::string TitleView::ClientIdText(std::string_view clientId)
{
    return "ID:" + engine::serial::Utf16Substring(clientId, 0, ClientIdDisplayLength);
}

// Defined here rather than in the header because TitlePresenter.h itself includes TitleView.h.
std::optional<PresenterType> TitleView::RootPresenterAttribute() const
{
    return PresenterType::Of<TitlePresenter>();
}

void TitleView::SetParts(const Parts& parts)
{
    // Tested before the first assignment, so a throw leaves the view's fields as they were.
    // titleRoot, blind, deleteData, storyCheck, playMovie and enqueteTest are not tested and may
    // be null.
    if (!parts.cameraData || !parts.tapStart || !parts.tapStartImage || !parts.loading || !parts.animator
        || !parts.lastUnlockedStoryNum || !parts.lastUnlockedStoryName || !parts.lastReadStoryRoundImage
        || !parts.lastReadStoryButtonImage || !parts.ticketBase || !parts.appVersion || !parts.clientIdDisplay
        || !parts.headerView || !parts.storyContinueButton || !parts.storySelectButton || !parts.galleryButton
        || !parts.supportMenuButton || !parts.configButton || !parts.enqueteReopenButton)
        throw std::logic_error("the title scene lacks a part of its view");
    _cameraData = parts.cameraData;
    _tapStart = parts.tapStart;
    _titleRoot = parts.titleRoot;
    _tapStartImage = parts.tapStartImage;
    _loading = parts.loading;
    _animator = parts.animator;
    _lastUnlockedStoryNum = parts.lastUnlockedStoryNum;
    _lastUnlockedStoryName = parts.lastUnlockedStoryName;
    _lastReadStoryRoundImage = parts.lastReadStoryRoundImage;
    _lastReadStoryButtonImage = parts.lastReadStoryButtonImage;
    _ticketBase = parts.ticketBase;
    _appVersion = parts.appVersion;
    _clientIdDisplay = parts.clientIdDisplay;
    _headerView = parts.headerView;
    _storyContinueButton = parts.storyContinueButton;
    _storySelectButton = parts.storySelectButton;
    _galleryButton = parts.galleryButton;
    _supportMenuButton = parts.supportMenuButton;
    _configButton = parts.configButton;
    _enqueteReopenButton = parts.enqueteReopenButton;
    _blind = parts.blind;
    _deleteData = parts.deleteData;
    _storyCheck = parts.storyCheck;
    _playMovie = parts.playMovie;
    _enqueteTest = parts.enqueteTest;
}

// Only the story's id is used; chapter and paths come from the database row. Being static, it can
// run before a view exists.
void TitleView::RequireAssets(IAssetRequestHandler& handler, const MasterStory& story)
{
    const MemoryDatabase& database = Database();
    const MasterStory& row = database.MasterStoryTable().FindById(story.Id());
    const MasterChapter& chapter = database.MasterChapterTable().FindById(row.ChapterId());
    // The round icon is requested only when the chapter has one, while a button picture is
    // requested in every case.
    const std::string roundIcon = chapter.RoundIconPath().value_or("");
    if (!roundIcon.empty())
        handler.RequireAsset<engine::Sprite>(roundIcon);
    handler.RequireAsset<engine::Sprite>(ButtonIconPath(chapter));
}

void TitleView::Initialize()
{
    _headerView->Initialize();
    _appVersion->SetText("Ver." + BuildSettings::Current()->Get("ApplicationVersion"));
    // This label is written only here, so a client id that changes later shows up after another
    // Initialize.
    _clientIdDisplay->SetText(ClientIdText(TokenLoader::Instance().ClientId().value_or("")));
    // The button is only ever switched on here; without save data or a survey it keeps the state
    // it already had.
    if (auto saveData = SaveData::Instance(); saveData && saveData->SurveyAvailable())
        _enqueteReopenButton->GetNode().SetActive(true);
}

void TitleView::SetLastUnlockedStory(const MasterStory& story, const IAssetMap& assetMap)
{
    _lastUnlockedStory = story;
    const MemoryDatabase& database = Database();
    const MasterStory& row = database.MasterStoryTable().FindById(story.Id());
    const MasterChapter& chapter = database.MasterChapterTable().FindById(row.ChapterId());
    // The number label receives the story's title and the name label the chapter's name.
    _lastUnlockedStoryNum->SetText(row.Title().value_or(""));
    _lastUnlockedStoryName->SetText(chapter.Name().value_or(""));
    _lastReadStoryRoundImage->SetSprite(assetMap.GetAsset<engine::Sprite>(chapter.RoundIconPath().value_or("")));
    _lastReadStoryButtonImage->SetSprite(assetMap.GetAsset<engine::Sprite>(ButtonIconPath(chapter)));
    // Chapter 1 hides the ticket part; chapter 2, for example, shows it.
    _ticketBase->SetActive(chapter.Id() != 1);
}

// Turning the tap area off along with its image keeps a second touch from arriving while loading
// is shown. ShowMenuAsync or ShowWaitForTapAsync takes the loading node away again.
void TitleView::HideScreenTap()
{
    _tapStartImage->SetActive(false);
    _tapStart->GetNode().SetActive(false);
    _loading->SetActive(true);
}

engine::Task<void> TitleView::ShowMenuAsync()
{
    _tapStartImage->SetActive(false);
    _tapStart->GetNode().SetActive(false);
    _loading->SetActive(false);
    // The nodes are already switched at this point; the task ends only when the animation's task
    // does.
    co_await AnimatorExtension::PlayAsync(*_animator, std::string(MenuAppearAnimationName), {});
}

engine::Task<void> TitleView::ShowWaitForTapAsync()
{
    _tapStartImage->SetActive(true);
    // Switched on before the animation is awaited, so a tap need not wait for it to end.
    _tapStart->GetNode().SetActive(true);
    _loading->SetActive(false);
    co_await AnimatorExtension::PlayAsync(*_animator, std::string(WaitForTapAnimationName), {});
}

void TitleView::SetActiveBlind(bool active)
{
    if (_blind)
        _blind->SetActive(active);
}

engine::Observable<engine::Unit> TitleView::TapEvent() const
{
    return AreaEvent(_tapStart);
}

// An absent area yields a stream that neither emits nor completes, so subscribers need no null
// check. The area is looked up at the call, so a stream taken before SetParts stays silent even
// after the part is set.
engine::Observable<engine::Unit> TitleView::AreaEvent(const engine::ObjectPtr<engine::PointerDownTrigger>& area)
{
    if (!area)
        return engine::Never<engine::Unit>();
    return area->OnPointerDownAsObservable().AsUnitObservable();
}

} // namespace ostrel
