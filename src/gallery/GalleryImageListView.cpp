/*
 * Keeps one cell per model entry, in the same order, so an index from a click can be used on the
 * model's list directly.
 */
#include "gallery/GalleryImageListView.h"

#include "gallery/GalleryViews.h"

#include "engine/rx/AddTo.h"

namespace ostrel {

void GalleryImageListView::Initialize(const GalleryImageListModel& model, const IAssetMap& assets)
{
    // Cells of the previous list are disposed of before their pointers are dropped.
    for (auto& cell : _contentViews)
        if (cell)
            cell->Dispose();
    _contentViews.clear();
    for (size_t i = 0; i < model.ContentModels.size(); ++i) {
        auto* cell = InstantiateWithPrefab<GalleryImageListContentView>(*_cellTemplate, _contentViewsRoot.Get());
        RequireView(cell, "GalleryImageListContentView", cell != nullptr);
        cell->Initialize(*model.ContentModels[i], assets);
        // Each handler needs its own copy, as it runs after the loop has ended.
        const auto index = int32_t(i);
        engine::AddTo(cell->ClickEvent().Subscribe([this, index](const engine::Unit&) { _clickSubject.OnNext(index); }),
            cell->GetNode());
        _contentViews.push_back(cell);
    }
}

} // namespace ostrel
