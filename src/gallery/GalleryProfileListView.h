/*
 * Holds the item template, the node the items are placed under, and the subject through which
 * presses leave the list. SetParts supplies the template and root, Initialize then creates the
 * items and wires them to the subject, and listeners receive an index into the vector given to
 * Initialize.
 */
#pragma once

#include "gallery/GalleryProfileListItemView.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterCharacter.h"

#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObjectTemplate.h"

#include <memory>
#include <vector>

namespace ostrel {

// The profiles tab: one item per character, built once per page.
class GalleryProfileListView final : public View {
public:
    // Appends to the items already present, so a second call would add a second set.
    void Initialize(const std::vector<std::shared_ptr<const MasterCharacter>>& characters,
        const MemoryDatabase& database, const IAssetMap& assets);
    // The index of the touched character.
    engine::Observable<int32_t> SelectCharacterEvent() const { return _selectCharacterSubject.AsObservable(); }

    // In the order of the characters, so a reported index also finds its item here.
    const std::vector<engine::ObjectPtr<GalleryProfileListItemView>>& ItemViews() const { return _itemViews; }

    void SetParts(std::shared_ptr<const engine::GameObjectTemplate> itemTemplate, engine::Node* itemViewsRoot)
    {
        _itemTemplate = std::move(itemTemplate);
        _itemViewsRoot = itemViewsRoot;
    }

private:
    std::shared_ptr<const engine::GameObjectTemplate> _itemTemplate;
    engine::ObjectPtr<engine::Node> _itemViewsRoot;
    engine::Subject<int32_t> _selectCharacterSubject;
    std::vector<engine::ObjectPtr<GalleryProfileListItemView>> _itemViews;
};

} // namespace ostrel
