#pragma once

#include "home/StorySelectStoryCellView.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

class StorySelectStoryModel;

// One cell holding the stories of a sub-chapter that share an order number, a slot each.
class StorySelectSeparateStoryCellView final : public View {
public:
    static constexpr std::string_view PrefabPath = "UI/Prefabs/StorySelectSeparateStoryCellView";

    // Slots beyond the stories are hidden; stories beyond the slots are not shown.
    void Initialize(const std::vector<const StorySelectStoryModel*>& stories, const IAssetMap& assetMap);
    engine::Observable<int32_t> SelectStoryEvent() const { return _selectStorySubject.AsObservable(); }

    void SetCellViews(std::vector<StorySelectStoryCellView*> cellViews);

private:
    std::vector<engine::ObjectPtr<StorySelectStoryCellView>> _cellViews;
    engine::Subject<int32_t> _selectStorySubject;
};

} // namespace ostrel
