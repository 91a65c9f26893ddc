/*
 * Holds one link row made of two ids and nothing else, so a story can have many words and a word
 * many stories through separate rows.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <string_view>
#include <tuple>

namespace ostrel {

// A link from a story to a glossary word it makes available.
class MasterStoryDictionaryWordRelation {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterStoryDictionaryWordRelation";

    MasterStoryDictionaryWordRelation() = default;
    // The story id comes first; both are int32_t, so a reversed pair compiles and links the wrong
    // records.
    MasterStoryDictionaryWordRelation(int32_t storyId, int32_t dictionaryWordId);

    int32_t StoryId() const { return _storyId; }
    int32_t DictionaryWordId() const { return _dictionaryWordId; }

    // The row has no id of its own, so these two fields are its whole content.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("StoryId", &MasterStoryDictionaryWordRelation::_storyId),
            Field("DictionaryWordId", &MasterStoryDictionaryWordRelation::_dictionaryWordId)};
    }

private:
    int32_t _storyId = 0;
    int32_t _dictionaryWordId = 0;
};

} // namespace ostrel
