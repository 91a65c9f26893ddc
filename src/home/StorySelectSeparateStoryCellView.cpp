/*
 * Fills a fixed set of cells with stories by position and turns their clicks into story ids on one
 * subject. SetCellViews has to come before Initialize, which otherwise finds no cells to fill.
 */
#include "home/StorySelectSeparateStoryCellView.h"

#include "home/StorySelectStoryModel.h"

#include "engine/core/Node.h"
#include "engine/rx/AddTo.h"

namespace ostrel {

void StorySelectSeparateStoryCellView::SetCellViews(std::vector<StorySelectStoryCellView*> cellViews)
{
    _cellViews.assign(cellViews.begin(), cellViews.end());
}

void StorySelectSeparateStoryCellView::Initialize(
    const std::vector<const StorySelectStoryModel*>& stories, const IAssetMap& assetMap)
{
    engine::ObjectPtr<StorySelectSeparateStoryCellView> self(this);
    // With three cells and two stories the third cell is hidden; stories beyond the last cell are
    // not shown.
    for (size_t i = 0; i < _cellViews.size(); ++i) {
        StorySelectStoryCellView* cell = _cellViews[i].Get();
        if (!cell)
            continue;
        const bool used = i < stories.size();
        cell->GetNode().SetActive(used);
        if (!used)
            continue;
        cell->Initialize(*stories[i], assetMap);
        // The handler keeps the id by value, so it does not depend on the story model still
        // existing at the click.
        const int32_t storyId = stories[i]->Story().Id();
        engine::AddTo(cell->ClickEvent().Subscribe([self, storyId](engine::Unit) {
            if (self)
                self->_selectStorySubject.OnNext(storyId);
        }),
            GetNode());
    }
}

} // namespace ostrel
