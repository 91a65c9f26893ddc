#pragma once

#include "home/StorySelectSubChapterTabView.h"

#include "framework/IAssetMap.h"
#include "framework/View.h"

#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class StorySelectChapterModel;
class StorySelectStoryModel;

// The horizontal list of the selected chapter: sub-chapter tabs with read counts, a progress
// bar, and per sub-chapter a header cell followed by its stories, those sharing an order number
// in one cell. A redraw scrolls to a chosen story cell one frame later.
class StorySelectStoryListView final : public View {
public:
    using Group = std::vector<const StorySelectStoryModel*>;

    struct Parts {
        std::vector<StorySelectSubChapterTabView*> tabViews;
        engine::Image* storyProgressMask = nullptr;
        engine::Image* storyProgress = nullptr;
        std::shared_ptr<engine::GameObjectTemplate> normalStoryCellViewTemplate;
        std::shared_ptr<engine::GameObjectTemplate> separateStoryCellViewTemplate;
        std::shared_ptr<engine::GameObjectTemplate> chapterCellView;
        engine::RectTransform* cellsRoot = nullptr;
        engine::ScrollView* scrollRect = nullptr;
    };

    // By order number, groups in order of first appearance, stories in list order inside each.
    static std::vector<Group> GroupByOrderNum(const std::vector<StorySelectStoryModel>& stories);
    // Which of the groups (by their first stories, in list order) the redraw centres: with focus
    // -1 the last whose first story is read, else the one whose first story has the focus id;
    // the first group when none qualifies; -1 when there are none.
    struct GroupHead {
        int32_t storyId = 0;
        bool readCompleted = false;
    };
    static int FocusTargetIndex(const std::vector<GroupHead>& heads, int32_t focusStoryId);
    // The horizontal position that centres a cell; 0 when the content does not outsize the
    // viewport.
    static float FocusScrollPosition(float cellX, float viewportWidth, float contentWidth);
    // The horizontal position of a sub-chapter: the stories before it over the total less 5.5;
    // 0 when the list holds no more than that.
    static float SubChapterScrollPosition(const std::vector<int32_t>& storyCounts, int index);

    engine::Observable<int32_t> OnClickStoryCell() const { return _storySelectSubject.AsObservable(); }
    engine::Observable<int32_t> OnClickSubChapterTab() const { return _subChapterTabSelectSubject.AsObservable(); }

    void Initialize();
    void UpdateView(const StorySelectChapterModel& chapter, int32_t focusStoryId, const IAssetMap& assetMap);
    void ScrollToSubChapter(const StorySelectChapterModel& chapter, int index);

    engine::ScrollView& ScrollRect() const { return *_scrollRect; }
    engine::RectTransform& CellsRoot() const { return *_cellsRoot; }

    void SetParts(Parts parts);

private:
    engine::Task<void> WaitAndInitScroll(engine::ObjectPtr<engine::RectTransform> target, uint64_t redraw);

    std::vector<engine::ObjectPtr<StorySelectSubChapterTabView>> _tabViews;
    engine::ObjectPtr<engine::Image> _storyProgressMask;
    engine::ObjectPtr<engine::Image> _storyProgress;
    std::shared_ptr<engine::GameObjectTemplate> _normalStoryCellViewTemplate;
    std::shared_ptr<engine::GameObjectTemplate> _separateStoryCellViewTemplate;
    std::shared_ptr<engine::GameObjectTemplate> _chapterCellView;
    engine::ObjectPtr<engine::RectTransform> _cellsRoot;
    engine::ObjectPtr<engine::ScrollView> _scrollRect;
    engine::Subject<int32_t> _storySelectSubject;
    engine::Subject<int32_t> _subChapterTabSelectSubject;
    // Advances with every redraw, so a focus scroll still waiting belongs to an older one.
    uint64_t _redraws = 0;
};

} // namespace ostrel
