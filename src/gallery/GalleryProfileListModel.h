#pragma once

#include "gallery/IGalleryListModel.h"

#include "masterdata/records/MasterCharacter.h"

#include <memory>
#include <vector>

namespace ostrel {

// The profiles tab: every character, built into the page once.
class GalleryProfileListModel final : public IGalleryListModel {
public:
    // Set by the page view once it has built the list.
    bool Initialized = false;
    // Rows of the master database, kept alive with it.
    std::vector<std::shared_ptr<const MasterCharacter>> MasterCharacters;
};

} // namespace ostrel
