#pragma once

#include "gallery/GalleryDictionaryView.h"
#include "gallery/GalleryImageListView.h"
#include "gallery/GalleryModel.h"
#include "gallery/GalleryProfileListView.h"
#include "gallery/GalleryTabView.h"

#include "framework/ButtonView.h"
#include "framework/CommonNavigatedView.h"
#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <string_view>
#include <vector>

namespace ostrel {

// The gallery page: a back button, a strip of four tabs and, below it, the list of the tab
// chosen (profiles, picture cells for stills and backgrounds, or words).
class GalleryView final : public CommonNavigatedView {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/GalleryView";

    struct Parts {
        ButtonView* backButton = nullptr;
        // One per tab value, in that order.
        std::vector<GalleryTabView*> tabViews;
        GalleryDictionaryView* dictionaryView = nullptr;
        GalleryImageListView* imageListView = nullptr;
        GalleryProfileListView* profileListView = nullptr;
    };

    std::optional<PresenterType> CommonNavigatedPresenterAttribute() const override;

    static engine::Task<GalleryView*> LoadAsync();
    static void RequireAssets(IAssetRequestHandler& handler, const GalleryModel& model);
    // Each tab's press reports its index; then the list of the current tab is shown.
    void Initialize(GalleryModel& model, const IAssetMap& assets);
    // Marks the current tab and shows its list: the picture and word lists are rebuilt each
    // time, the profile list only the first time.
    void UpdateList(GalleryModel& model, const IAssetMap& assets);
    void UpdateDictionaryContent(const GalleryDictionaryContentModel& content, int32_t index);

    engine::Observable<engine::Unit> BackEvent() const { return _backButton->OnClickObservable(); }
    engine::Observable<int32_t> SelectTabEvent() const { return _tabSelectSubject.AsObservable(); }
    engine::Observable<int32_t> SelectImageListContentEvent() const { return _imageListView->ClickEvent(); }
    engine::Observable<int32_t> SelectDictionaryTabEvent() const { return _dictionaryView->SelectTabEvent(); }
    engine::Observable<int32_t> SelectProfileCharacterEvent() const { return _profileListView->SelectCharacterEvent(); }

    const std::vector<engine::ObjectPtr<GalleryTabView>>& TabViews() const { return _tabViews; }
    GalleryDictionaryView& DictionaryView() const { return *_dictionaryView; }
    GalleryImageListView& ImageListView() const { return *_imageListView; }
    GalleryProfileListView& ProfileListView() const { return *_profileListView; }

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<ButtonView> _backButton;
    std::vector<engine::ObjectPtr<GalleryTabView>> _tabViews;
    engine::ObjectPtr<GalleryDictionaryView> _dictionaryView;
    engine::ObjectPtr<GalleryImageListView> _imageListView;
    engine::ObjectPtr<GalleryProfileListView> _profileListView;
    engine::Subject<int32_t> _tabSelectSubject;
};

} // namespace ostrel
