/*
 * Defines the constructor that fills a whole story row; the one computed answer, TicketRequired,
 * is in the header.
 */
#include "masterdata/records/MasterStory.h"

#include <utility>

namespace ostrel {

// The initialisers follow the declaration order of the fields, which is the order C++ runs them in
// whatever the list says. Each text parameter is moved from once.
MasterStory::MasterStory(int32_t id, std::optional<std::string> title, int32_t chapterId, int32_t subChapterId,
    int32_t orderNum, std::optional<std::string> thumbnailPath, int32_t unlockStoryId,
    std::optional<std::string> sheetName, int32_t talkSelectionGroupId, int32_t ticketUse,
    std::optional<std::string> startAnimation, std::optional<std::string> finishAnimation)
    : _id(id),
      _title(std::move(title)),
      _chapterId(chapterId),
      _subChapterId(subChapterId),
      _orderNum(orderNum),
      _thumbnailPath(std::move(thumbnailPath)),
      _unlockStoryId(unlockStoryId),
      _sheetName(std::move(sheetName)),
      _talkSelectionGroupId(talkSelectionGroupId),
      _ticketUse(ticketUse),
      _startAnimation(std::move(startAnimation)),
      _finishAnimation(std::move(finishAnimation))
{
}

} // namespace ostrel
