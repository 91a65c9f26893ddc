/*
 * Loads the gallery page, turns tab presses into indices and shows the list that matches the
 * model's current tab. Initialize wires the tabs once and ends in UpdateList, which can then be
 * called again after the model's tab changes. A press only emits an index here; the selection does
 * not move until UpdateList runs with a changed model.
 */
#include "gallery/GalleryView.h"

#include "gallery/GalleryPresenter.h"
#include "gallery/GalleryViews.h"

#include "masterdata/MasterManager.h"

#include "engine/rx/AddTo.h"

#include <algorithm>

namespace ostrel {

std::optional<PresenterType> GalleryView::CommonNavigatedPresenterAttribute() const
{
    return PresenterType::Of<GalleryPresenter>();
}

engine::Task<GalleryView*> GalleryView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<GalleryView>();
    // The null test comes first in the condition, so a missing view reaches RequireView without
    // being dereferenced. The count of four and the check of each pointer let later code use the
    // tabs unchecked.
    RequireView(view, PrefabPath,
        view && view->_backButton && view->_tabViews.size() == 4
            && std::all_of(view->_tabViews.begin(), view->_tabViews.end(), [](const auto& tab) { return bool(tab); })
            && view->_dictionaryView && view->_imageListView && view->_profileListView);
    co_return view;
}

void GalleryView::SetParts(const Parts& parts)
{
    _backButton = parts.backButton;
    _tabViews.assign(parts.tabViews.begin(), parts.tabViews.end());
    _dictionaryView = parts.dictionaryView;
    _imageListView = parts.imageListView;
    _profileListView = parts.profileListView;
}

void GalleryView::RequireAssets(IAssetRequestHandler& handler, const GalleryModel& model)
{
    model.RequireAssets(handler);
}

void GalleryView::Initialize(GalleryModel& model, const IAssetMap& assets)
{
    CommonNavigatedView::Initialize();
    for (size_t i = 0; i < _tabViews.size(); ++i) {
        const auto index = int32_t(i);
        // Subscribing belongs here and not in UpdateList, where repeated calls would make one
        // press report several times.
        engine::AddTo(_tabViews[i]->OnClickAsObservable().Subscribe(
                          [this, index](const engine::Unit&) { _tabSelectSubject.OnNext(index); }),
            _tabViews[i]->GetNode());
    }
    UpdateList(model, assets);
}

void GalleryView::UpdateList(GalleryModel& model, const IAssetMap& assets)
{
    for (size_t i = 0; i < _tabViews.size(); ++i)
        _tabViews[i]->SetSelected(int32_t(i) == int32_t(model.CurrentTabType));
    // Hiding the three lists first leaves at most one visible, whichever was shown before.
    _dictionaryView->GetNode().SetActive(false);
    _imageListView->GetNode().SetActive(false);
    _profileListView->GetNode().SetActive(false);

    IGalleryListModel& list = model.CurrentGalleryListModel();
    if (auto* images = dynamic_cast<GalleryImageListModel*>(&list)) {
        _imageListView->GetNode().SetActive(true);
        _imageListView->Initialize(*images, assets);
    } else if (auto* words = dynamic_cast<GalleryDictionaryModel*>(&list)) {
        _dictionaryView->GetNode().SetActive(true);
        _dictionaryView->Initialize(*words);
    } else if (auto* profiles = dynamic_cast<GalleryProfileListModel*>(&list)) {
        _profileListView->GetNode().SetActive(true);
        // The flag lives in the model, so returning to this tab reuses the items; initializing
        // again would append duplicates.
        if (!profiles->Initialized) {
            _profileListView->Initialize(profiles->MasterCharacters, *MasterManager::Instance().Database(), assets);
            profiles->Initialized = true;
        }
    }
}

void GalleryView::UpdateDictionaryContent(const GalleryDictionaryContentModel& content, int32_t index)
{
    _dictionaryView->SetContent(content, index);
}

} // namespace ostrel
