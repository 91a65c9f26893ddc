/*
 * Defines the constructor that stores the two ids of a link.
 */
#include "masterdata/records/MasterStoryDictionaryWordRelation.h"

namespace ostrel {

// Neither id is looked up or checked.
MasterStoryDictionaryWordRelation::MasterStoryDictionaryWordRelation(int32_t storyId, int32_t dictionaryWordId)
    : _storyId(storyId), _dictionaryWordId(dictionaryWordId)
{
}

} // namespace ostrel
