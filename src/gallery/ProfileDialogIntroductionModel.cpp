/*
 * Works out whether an introduction is locked, testing the story condition first, then happy, then
 * love, and stopping at the first that fails.
 */
#include "gallery/ProfileDialogIntroductionModel.h"

#include <algorithm>
#include <utility>

namespace ostrel {
namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

ProfileDialogIntroductionModel::ProfileDialogIntroductionModel(
    std::shared_ptr<const MasterCharacterIntroduction> introduction, const UserChapter* selfUserChapter,
    const std::vector<int32_t>& readStoryIds)
    : Introduction(std::move(introduction))
{
    const MasterCharacterIntroduction& row = *Introduction;
    // With ids 5 and 7 and only 7 read, the first lookup fails but the second leaves Locked false;
    // with both ids at 0 the story test is skipped.
    if ((row.UnlockStoryId1() > 0 || row.UnlockStoryId2() > 0) && !Contains(readStoryIds, row.UnlockStoryId1())) {
        Locked = !Contains(readStoryIds, row.UnlockStoryId2());
        if (Locked)
            return;
    }
    if (row.HappyMaxRequired()) {
        Locked = !selfUserChapter || selfUserChapter->HappyValue() < MaxValue;
        if (Locked)
            return;
    }
    if (row.LoveMaxRequired())
        Locked = !selfUserChapter || selfUserChapter->LoveValue() < MaxValue;
}

} // namespace ostrel
