/*
 * Fills a sub-chapter's header cell, masking the title but not the subtitle while it is locked.
 */
#include "home/StorySelectStoryChapterCellView.h"

namespace ostrel {

void StorySelectStoryChapterCellView::Initialize(const MasterSubChapter& subChapter, bool unlocked)
{
    _chapterName->SetText(subChapter.SubTitle().value_or(""));
    _title->SetText(unlocked ? subChapter.Title().value_or("") : LockedText);
}

} // namespace ostrel
