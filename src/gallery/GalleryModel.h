#pragma once

#include "gallery/GalleryDictionaryModel.h"
#include "gallery/GalleryImageListModel.h"
#include "gallery/GalleryProfileListModel.h"
#include "gallery/IGalleryListModel.h"

#include "framework/IAssetRequestHandler.h"
#include "masterdata/database/MemoryDatabase.h"
#include "savedata/SaveData.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ostrel {

// Everything the gallery page lists, computed once when the page loads from the master data
// and the player's progress; only the tab shown and the profile list's built flag change later.
class GalleryModel {
public:
    // The key of a tab's list and its place in the tab strip.
    enum class GalleryTabType : int32_t { Profile = 0, Still = 1, Background = 2, Words = 3 };

    // From the loaded master data and the current save data.
    GalleryModel();
    GalleryModel(std::shared_ptr<const MemoryDatabase> database, const SaveData& saveData);

    GalleryTabType CurrentTabType = GalleryTabType::Profile;

    IGalleryListModel& CurrentGalleryListModel() const { return *_listModelsMap.at(int32_t(CurrentTabType)); }
    IGalleryListModel& ListModel(GalleryTabType type) const { return *_listModelsMap.at(int32_t(type)); }

    // Every picture the page can show: the stills, the backgrounds (locked ones too), then per
    // character its default picture set and its name label. Empty addresses are skipped: they
    // name no picture.
    void RequireAssets(IAssetRequestHandler& handler) const;

private:
    std::shared_ptr<const MemoryDatabase> _database;
    std::map<int32_t, std::unique_ptr<IGalleryListModel>> _listModelsMap;
};

} // namespace ostrel
