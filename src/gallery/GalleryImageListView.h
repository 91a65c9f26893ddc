#pragma once

#include "gallery/GalleryImageContentModel.h"
#include "gallery/GalleryImageListContentView.h"
#include "gallery/GalleryImageListModel.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObjectTemplate.h"

#include <memory>
#include <vector>

namespace ostrel {

// The picture cells of the stills or the backgrounds tab, rebuilt each time the tab is chosen.
class GalleryImageListView final : public View {
public:
    // Replaces the cells by one per content model.
    void Initialize(const GalleryImageListModel& model, const IAssetMap& assets);
    // The index of the clicked cell.
    engine::Observable<int32_t> ClickEvent() const { return _clickSubject.AsObservable(); }

    const std::vector<engine::ObjectPtr<GalleryImageListContentView>>& ContentViews() const { return _contentViews; }

    void SetParts(std::shared_ptr<const engine::GameObjectTemplate> cellTemplate, engine::Node* contentViewsRoot)
    {
        _cellTemplate = std::move(cellTemplate);
        _contentViewsRoot = contentViewsRoot;
    }

private:
    std::shared_ptr<const engine::GameObjectTemplate> _cellTemplate;
    engine::ObjectPtr<engine::Node> _contentViewsRoot;
    std::vector<engine::ObjectPtr<GalleryImageListContentView>> _contentViews;
    engine::Subject<int32_t> _clickSubject;
};

} // namespace ostrel
