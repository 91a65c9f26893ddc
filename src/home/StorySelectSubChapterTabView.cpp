/*
 * Gives a sub-chapter tab its width and its label, such as "Prologue (3/8)".
 */
#include "home/StorySelectSubChapterTabView.h"

#include "home/StorySelectSubChapterModel.h"

namespace ostrel {

std::string StorySelectSubChapterTabView::TabText(std::string_view subTitle, int32_t read, int32_t count)
{
    return std::string(subTitle) + " (" + std::to_string(read) + "/" + std::to_string(count) + ")";
}

void StorySelectSubChapterTabView::Set(const StorySelectSubChapterModel& subChapter, float width)
{
    // The list view passes the story count, so 8 stories ask for twice the width of 4.
    _layoutElement->SetPreferredWidth(width);
    _storyNameAndCount->SetText(TabText(
        subChapter.SubChapter().SubTitle().value_or(""), subChapter.ReadCompletedCount(), subChapter.StoryCount()));
}

} // namespace ostrel
