/*
 * Rebuilds a chapter's story list from its models and reports presses by story id or tab index.
 * SetParts must come first, then Initialize once for the tabs, then UpdateView for each redraw.
 * UpdateView retires the old cells, groups stories by order number, creates cells from templates
 * and forwards their events into one story subject. It gathers group heads beside the cells, lets
 * FocusTargetIndex choose one, and hands that cell to WaitAndInitScroll for the next frame. The
 * static helpers hold the grouping and scroll arithmetic and touch no view state.
 */
#include "home/StorySelectStoryListView.h"

#include "home/StorySelectChapterModel.h"
#include "home/StorySelectSeparateStoryCellView.h"
#include "home/StorySelectStoryCellView.h"
#include "home/StorySelectStoryChapterCellView.h"

#include "engine/assets/Sprite.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/rx/AddTo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ostrel {

std::vector<StorySelectStoryListView::Group> StorySelectStoryListView::GroupByOrderNum(
    const std::vector<StorySelectStoryModel>& stories)
{
    // The two vectors run in parallel: an order number's position is its group's position. Order
    // numbers 1, 2, 1 give two groups, the first and third stories together and then the second.
    // The groups point into the caller's vector, which must outlive them unchanged.
    std::vector<Group> groups;
    std::vector<int32_t> orderNums;
    for (const StorySelectStoryModel& story : stories) {
        auto found = std::ranges::find(orderNums, story.Story().OrderNum());
        if (found == orderNums.end()) {
            orderNums.push_back(story.Story().OrderNum());
            groups.push_back({&story});
        } else {
            groups[size_t(found - orderNums.begin())].push_back(&story);
        }
    }
    return groups;
}

int StorySelectStoryListView::FocusTargetIndex(const std::vector<GroupHead>& heads, int32_t focusStoryId)
{
    int target = -1;
    for (int i = 0; i < int(heads.size()); ++i) {
        // With focus -1 and read flags true, true, false the target moves to 0, then 1, and stays
        // there. With focus 12 and ids 10, 11, 12 it starts at 0 as the fallback and ends at 2.
        if (focusStoryId == -1 && heads[size_t(i)].readCompleted)
            target = i;
        else if (target < 0)
            target = i;
        else if (heads[size_t(i)].storyId == focusStoryId)
            target = i;
    }
    return target;
}

float StorySelectStoryListView::FocusScrollPosition(float cellX, float viewportWidth, float contentWidth)
{
    const float scrollable = contentWidth - viewportWidth;
    if (!(scrollable > 0.0f))
        return 0.0f;
    // A cell at 1200 in an 800 wide viewport over 2800 of content gives (1200 - 400) / 2000 = 0.4.
    // Near the right end a cell cannot be centred, so the value stops at 1.
    return std::min((cellX - viewportWidth * 0.5f) / scrollable, 1.0f);
}

float StorySelectStoryListView::SubChapterScrollPosition(const std::vector<int32_t>& storyCounts, int index)
{
    int32_t before = 0;
    int32_t total = 0;
    for (int i = 0; i < int(storyCounts.size()); ++i) {
        if (i < index)
            before += storyCounts[size_t(i)];
        total += storyCounts[size_t(i)];
    }
    // Counts {4, 6, 5} with index 1 give 4 / (15 - 5.5), about 0.42. A total of 5 or less makes
    // the span negative, and 0 is returned.
    const float span = static_cast<float>(total) - 5.5f;
    if (!(span > 0.0f))
        return 0.0f;
    return static_cast<float>(before) / span;
}

void StorySelectStoryListView::SetParts(Parts parts)
{
    if (!parts.storyProgressMask || !parts.storyProgress || !parts.normalStoryCellViewTemplate
        || !parts.separateStoryCellViewTemplate || !parts.chapterCellView || !parts.cellsRoot || !parts.scrollRect)
        throw std::logic_error("the story list lacks a part");
    _tabViews.assign(parts.tabViews.begin(), parts.tabViews.end());
    _storyProgressMask = parts.storyProgressMask;
    _storyProgress = parts.storyProgress;
    _normalStoryCellViewTemplate = std::move(parts.normalStoryCellViewTemplate);
    _separateStoryCellViewTemplate = std::move(parts.separateStoryCellViewTemplate);
    _chapterCellView = std::move(parts.chapterCellView);
    _cellsRoot = parts.cellsRoot;
    _scrollRect = parts.scrollRect;
}

void StorySelectStoryListView::Initialize()
{
    // The handlers hold an ObjectPtr and test it, so a press after the view is gone does nothing.
    // They publish the tab's index, which matches the order of SubChapterModels. A second call
    // would subscribe the tabs twice.
    engine::ObjectPtr<StorySelectStoryListView> self(this);
    for (int i = 0; i < int(_tabViews.size()); ++i) {
        StorySelectSubChapterTabView* tab = _tabViews[size_t(i)].Get();
        if (!tab)
            continue;
        engine::AddTo(tab->PointerDownEvent().Subscribe([self, i](engine::Unit) {
            if (self)
                self->_subChapterTabSelectSubject.OnNext(i);
        }),
            tab->GetNode());
    }
}

void StorySelectStoryListView::UpdateView(
    const StorySelectChapterModel& chapter, int32_t focusStoryId, const IAssetMap& assetMap)
{
    // Advanced before the new cells are made, so that a scroll still waiting from an earlier
    // redraw sees a different number and gives up.
    const uint64_t redraw = ++_redraws;
    engine::Node& cellsRoot = _cellsRoot->GetNode();
    for (engine::Node* cell : cellsRoot.Children()) {
        // Out of the layout at once; gone at the end of the frame.
        cell->SetActive(false);
        engine::Destroy(*cell);
    }

    const auto& subChapters = chapter.SubChapterModels();
    const int32_t total = chapter.StoryCount();
    for (size_t i = 0; i < _tabViews.size(); ++i) {
        StorySelectSubChapterTabView* tab = _tabViews[i].Get();
        if (!tab)
            continue;
        tab->GetNode().SetActive(i < subChapters.size());
        if (i < subChapters.size())
            tab->Set(subChapters[i], static_cast<float>(subChapters[i].StoryCount()));
    }
    // With 3 of 12 stories read the mask fills to 0.25; a chapter without stories takes 0 instead
    // of dividing by zero.
    _storyProgressMask->SetFillAmount(
        total > 0 ? static_cast<float>(chapter.ReadCompletedCount()) / static_cast<float>(total) : 0.0f);
    _storyProgress->SetSprite(
        assetMap.GetAsset<engine::Sprite>("Images/Chapter/Tab/" + std::to_string(chapter.MasterChapter().Id())));

    engine::ObjectPtr<StorySelectStoryListView> self(this);
    std::vector<GroupHead> heads;
    std::vector<engine::ObjectPtr<engine::RectTransform>> cells;
    for (const StorySelectSubChapterModel& subChapter : subChapters) {
        engine::Node& header = _chapterCellView->Instantiate(&cellsRoot);
        // A header without its view is left as instantiated, while the story cells below throw.
        if (auto* view = header.GetComponent<StorySelectStoryChapterCellView>())
            view->Initialize(subChapter.SubChapter(), subChapter.UnlockedStoryCount() > 0);
        for (const Group& group : GroupByOrderNum(subChapter.StoryModels())) {
            engine::Node* cell = nullptr;
            if (group.size() == 1) {
                cell = &_normalStoryCellViewTemplate->Instantiate(&cellsRoot);
                auto* view = cell->GetComponent<StorySelectStoryCellView>();
                if (!view)
                    throw std::logic_error("the story cell template has no story cell");
                view->Initialize(*group.front(), assetMap);
                const int32_t storyId = group.front()->Story().Id();
                engine::AddTo(view->ClickEvent().Subscribe([self, storyId](engine::Unit) {
                    if (self)
                        self->_storySelectSubject.OnNext(storyId);
                }),
                    *cell);
            } else {
                cell = &_separateStoryCellViewTemplate->Instantiate(&cellsRoot);
                auto* view = cell->GetComponent<StorySelectSeparateStoryCellView>();
                if (!view)
                    throw std::logic_error("the shared story cell template has no shared cell");
                view->Initialize(group, assetMap);
                engine::AddTo(view->SelectStoryEvent().Subscribe([self](int32_t storyId) {
                    if (self)
                        self->_storySelectSubject.OnNext(storyId);
                }),
                    *cell);
            }
            // Heads and cells grow together, one entry per group, so the index chosen from the
            // heads also picks the cell. Headers are in neither, so the focus scroll cannot land
            // on one.
            heads.push_back({group.front()->Story().Id(), group.front()->ReadCompleted()});
            cells.emplace_back(cell->GetRectTransform());
        }
    }
    const int target = FocusTargetIndex(heads, focusStoryId);
    WaitAndInitScroll(target < 0 ? nullptr : cells[size_t(target)], redraw).Forget();
}

engine::Task<void> StorySelectStoryListView::WaitAndInitScroll(
    engine::ObjectPtr<engine::RectTransform> target, uint64_t redraw)
{
    if (!target)
        co_return;
    engine::ObjectPtr<StorySelectStoryListView> self(this);
    // The cell's position and the sizes below are read a frame later, once the old cells have been
    // destroyed.
    co_await engine::NextFrame();
    // Gone, or redrawn meanwhile: the newer redraw scrolls for itself.
    if (!self || !target || _redraws != redraw)
        co_return;
    engine::ScrollView& scroll = *_scrollRect;
    // With inertia off and movement clamped, leftover motion or elastic overshoot does not carry
    // the list away from the position being set. Both are then set to fixed values, not to what
    // they were before.
    scroll.SetInertia(false);
    scroll.SetMovementType(engine::ScrollView::MovementType::Clamped);
    const float viewport = scroll.Viewport() ? scroll.Viewport()->Size().x : 0.0f;
    const float content = scroll.Content() ? scroll.Content()->Size().x : 0.0f;
    scroll.SetHorizontalNormalizedPosition(FocusScrollPosition(target->AnchoredPosition().x, viewport, content));
    scroll.SetInertia(true);
    scroll.SetMovementType(engine::ScrollView::MovementType::Elastic);
}

void StorySelectStoryListView::ScrollToSubChapter(const StorySelectChapterModel& chapter, int index)
{
    std::vector<int32_t> counts;
    for (const StorySelectSubChapterModel& subChapter : chapter.SubChapterModels())
        counts.push_back(subChapter.StoryCount());
    // Saved and written back so that the horizontal jump leaves the vertical position as it was.
    const float vertical = _scrollRect->VerticalNormalizedPosition();
    _scrollRect->SetHorizontalNormalizedPosition(SubChapterScrollPosition(counts, index));
    _scrollRect->SetVerticalNormalizedPosition(vertical);
}

} // namespace ostrel
