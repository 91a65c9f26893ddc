/*
 * Builds one item per character from the template and merges their presses into a single subject
 * that carries the character's position in the vector.
 */
#include "gallery/GalleryProfileListView.h"

#include "gallery/GalleryViews.h"

#include "engine/rx/AddTo.h"

namespace ostrel {

void GalleryProfileListView::Initialize(const std::vector<std::shared_ptr<const MasterCharacter>>& characters,
    const MemoryDatabase& database, const IAssetMap& assets)
{
    for (size_t i = 0; i < characters.size(); ++i) {
        auto* item = InstantiateWithPrefab<GalleryProfileListItemView>(*_itemTemplate, _itemViewsRoot.Get());
        // Stops a null item before it is dereferenced below.
        RequireView(item, "GalleryProfileListItemView", item != nullptr);
        item->Initialize(*characters[i], database, assets);
        const auto index = int32_t(i);
        // The index is captured by value, and the subscription is tied to the item's node.
        engine::AddTo(item->PointerDownEvent().Subscribe(
                          [this, index](const engine::Unit&) { _selectCharacterSubject.OnNext(index); }),
            item->GetNode());
        _itemViews.push_back(item);
    }
}

} // namespace ostrel
