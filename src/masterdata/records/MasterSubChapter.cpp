/*
 * Defines the constructor that fills a whole sub-chapter row.
 */
#include "masterdata/records/MasterSubChapter.h"

#include <utility>

namespace ostrel {

// The first and last story ids are stored without comparing them, so their order is up to the
// caller.
MasterSubChapter::MasterSubChapter(int32_t id, int32_t chapterId, int32_t commonSubChapterId,
    std::optional<std::string> title, std::optional<std::string> subTitle, int32_t firstStoryId, int32_t lastStoryId)
    : _id(id),
      _chapterId(chapterId),
      _commonSubChapterId(commonSubChapterId),
      _title(std::move(title)),
      _subTitle(std::move(subTitle)),
      _firstStoryId(firstStoryId),
      _lastStoryId(lastStoryId)
{
}

} // namespace ostrel
