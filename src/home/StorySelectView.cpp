/*
 * Drives the story select screen: chapter tabs, the chosen chapter's pictures and percentages, and
 * its story list. SetParts has to run before anything uses the parts, and the sprites named by
 * RequireAssets belong in the asset map that Initialize and UpdateContents read. Initialize binds
 * the tabs, fills the map from chapter id to tab and draws through UpdateContents, which also
 * takes later chapter changes. Tab presses leave as chapter ids on a subject; the view does not
 * change the selection itself.
 */
#include "home/StorySelectView.h"

#include "home/StorySelectModel.h"
#include "home/StorySelectPresenter.h"

#include "savedata/UserChapter.h"

#include "engine/assets/Sprite.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/Never.h"

#include <cmath>
#include <stdexcept>

namespace ostrel {
namespace {

// Unlocking every story for the player is a developer's tool; a shipped build has no such
// button, whatever its template holds.
#ifdef NDEBUG
constexpr bool BulkUnlockAvailable = false;
#else
constexpr bool BulkUnlockAvailable = true;
#endif

} // namespace

int32_t StorySelectView::ValuePercentage(int32_t value)
{
    // The value is taken as already out of 100: 37 becomes 3700, is divided back to 37.0, and ceil
    // leaves it. The product is formed in int32_t, so the value must not exceed 21474836.
    return static_cast<int32_t>(std::ceil(static_cast<float>(value * 100) / 100.0f));
}

std::string StorySelectView::ChapterPicture(std::string_view kind, int32_t chapterId)
{
    // Kind "Name" with id 3 gives "Images/Chapter/Name/3". Requests and lookups share this form,
    // but the story list builds its "Tab" address itself, so a change here must be made there too.
    return "Images/Chapter/" + std::string(kind) + "/" + std::to_string(chapterId);
}

std::optional<PresenterType> StorySelectView::CommonNavigatedPresenterAttribute() const
{
    return PresenterType::Of<StorySelectPresenter>();
}

void StorySelectView::SetParts(const Parts& parts)
{
    if (!parts.backButton || !parts.headerView || !parts.characterBackground || !parts.percentageRoot
        || !parts.trustPercentText || !parts.dearPercentText || !parts.characterImage || !parts.characterNameImage
        || !parts.profileButton || !parts.storyListView || !parts.blind)
        throw std::logic_error("the story select lacks a part");
    _backButton = parts.backButton;
    _headerView = parts.headerView;
    // A null here is what makes FullOpenEvent silent. The button's node is hidden as well, so a
    // template that holds one shows nothing.
    _fullOpenButton = BulkUnlockAvailable ? parts.fullOpenButton : nullptr;
    if (!BulkUnlockAvailable && parts.fullOpenButton)
        parts.fullOpenButton->GetNode().SetActive(false);
    _characterBackground = parts.characterBackground;
    _percentageRoot = parts.percentageRoot;
    _trustPercentText = parts.trustPercentText;
    _dearPercentText = parts.dearPercentText;
    _tabViews.assign(parts.tabViews.begin(), parts.tabViews.end());
    _characterImage = parts.characterImage;
    _characterNameImage = parts.characterNameImage;
    _profileButton = parts.profileButton;
    _storyListView = parts.storyListView;
    _blind = parts.blind;
}

engine::Task<StorySelectView*> StorySelectView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<StorySelectView>();
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no story select");
    co_return view;
}

engine::Observable<engine::Unit> StorySelectView::FullOpenEvent() const
{
    // Never emits nothing and does not complete, so callers can subscribe without asking whether
    // the button exists.
    if (!_fullOpenButton)
        return engine::Never<engine::Unit>();
    return _fullOpenButton->OnClickObservable();
}

void StorySelectView::RequireAssets(IAssetRequestHandler& handler, const StorySelectModel& model)
{
    // Chapters that are not selected are covered too, because a later switch redraws from an asset
    // map without loading anything. Thumbnails of unread stories are included, though a cell asks
    // for one only once its story is read.
    for (const auto& chapter : model.ChapterModels()) {
        for (const StorySelectSubChapterModel& subChapter : chapter->SubChapterModels())
            for (const StorySelectStoryModel& story : subChapter.StoryModels())
                if (const std::string path = story.Story().ThumbnailPath().value_or(""); !path.empty())
                    handler.RequireAsset<engine::Sprite>(path);
        const int32_t id = chapter->MasterChapter().Id();
        handler.RequireAsset<engine::Sprite>(ChapterPicture("Background", id));
        handler.RequireAsset<engine::Sprite>(ChapterPicture("Character", id));
        handler.RequireAsset<engine::Sprite>(ChapterPicture("Name", id));
        // A chapter without an icon shows none (see the tab); an empty address would fail the load.
        if (const std::string icon = chapter->MasterChapter().RoundIconPath().value_or(""); !icon.empty())
            handler.RequireAsset<engine::Sprite>(icon);
        handler.RequireAsset<engine::Sprite>(ChapterPicture("Tab", id));
    }
}

void StorySelectView::Initialize(const StorySelectModel& model, const IAssetMap& assetMap)
{
    CommonNavigatedView::Initialize();
    _headerView->Initialize();
    const auto& chapters = model.ChapterModels();
    engine::ObjectPtr<StorySelectView> self(this);
    for (size_t i = 0; i < _tabViews.size(); ++i) {
        StorySelectCharacterTabView* tab = _tabViews[i].Get();
        if (!tab)
            continue;
        tab->GetNode().SetActive(i < chapters.size());
        if (i >= chapters.size())
            continue;
        const int32_t chapterId = chapters[i]->MasterChapter().Id();
        tab->Set(*chapters[i], chapterId == model.SelectingChapterId(), assetMap);
        engine::AddTo(tab->OnClickAsObservable().Subscribe([self, chapterId](engine::Unit) {
            if (self)
                self->_selectCharacterCellSubject.OnNext(chapterId);
        }),
            tab->GetNode());
        // Chapters beyond the number of tabs, or whose tab is gone, get no entry: UpdateContents
        // skips them and SetCharacterCellSelected throws.
        _tabViewsMap[chapterId] = tab;
    }
    _storyListView->Initialize();
    // Drawn last, since it looks tabs up in the map filled above. Focus -1 scrolls to the last
    // story cell whose first story is read.
    UpdateContents(*model.SelectingChapterModel(), chapters, assetMap, -1);
}

void StorySelectView::UpdateContents(const StorySelectChapterModel& selected,
    const std::vector<std::shared_ptr<StorySelectChapterModel>>& chapters, const IAssetMap& assetMap,
    int32_t focusStoryId)
{
    const int32_t selectedId = selected.MasterChapter().Id();
    // Chapters with id 1 or below hide the percentages, yet still need a user chapter, because the
    // texts are filled regardless.
    _percentageRoot->SetActive(selectedId > 1);
    if (!selected.UserChapter())
        throw std::runtime_error("no user chapter for chapter " + std::to_string(selectedId));
    _trustPercentText->SetText(std::to_string(ValuePercentage(selected.UserChapter()->HappyValue())) + "%");
    _dearPercentText->SetText(std::to_string(ValuePercentage(selected.UserChapter()->LoveValue())) + "%");
    _characterBackground->SetSprite(assetMap.GetAsset<engine::Sprite>(ChapterPicture("Background", selectedId)));
    _characterImage->SetSprite(assetMap.GetAsset<engine::Sprite>(ChapterPicture("Character", selectedId)));
    _characterNameImage->SetSprite(assetMap.GetAsset<engine::Sprite>(ChapterPicture("Name", selectedId)));
    _storyListView->UpdateView(selected, focusStoryId, assetMap);
    for (const auto& chapter : chapters) {
        auto found = _tabViewsMap.find(chapter->MasterChapter().Id());
        if (found == _tabViewsMap.end() || !found->second)
            continue;
        // Passing the flag to the tabs of the whole list also clears the previous selection.
        found->second->Set(*chapter, chapter->MasterChapter().Id() == selectedId, assetMap);
    }
}

void StorySelectView::ScrollStoryListToSubChapter(const StorySelectChapterModel& chapter, int index)
{
    _storyListView->ScrollToSubChapter(chapter, index);
}

void StorySelectView::SetCharacterCellSelected(int32_t chapterId, bool selected)
{
    // Only this tab changes, so the one selected before needs its own call with false.
    auto found = _tabViewsMap.find(chapterId);
    if (found == _tabViewsMap.end() || !found->second)
        throw std::out_of_range("no tab for chapter " + std::to_string(chapterId));
    found->second->SetSelected(selected);
}

void StorySelectView::SetActiveBlind(bool active)
{
    _blind->SetActive(active);
}

} // namespace ostrel
