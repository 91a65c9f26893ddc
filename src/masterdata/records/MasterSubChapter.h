/*
 * Holds one sub-chapter row: its ids, two optional titles and the ids of a first and a last story.
 * It keeps only ids, not references to other rows, so it can be built in any order relative to
 * them.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// A part of a chapter: one tab of the story list.
class MasterSubChapter {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterSubChapter";

    MasterSubChapter() = default;
    // Three ids lead and two story ids close the list, all int32_t, so their order is not checked
    // by the compiler.
    MasterSubChapter(int32_t id, int32_t chapterId, int32_t commonSubChapterId, std::optional<std::string> title,
        std::optional<std::string> subTitle, int32_t firstStoryId, int32_t lastStoryId);

    int32_t Id() const { return _id; }
    int32_t ChapterId() const { return _chapterId; }
    int32_t CommonSubChapterId() const { return _commonSubChapterId; }
    // The title and the subtitle are independent: either can be absent while the other is set.
    const std::optional<std::string>& Title() const { return _title; }
    const std::optional<std::string>& SubTitle() const { return _subTitle; }
    int32_t FirstStoryId() const { return _firstStoryId; }
    int32_t LastStoryId() const { return _lastStoryId; }

    // Static, so the field list can be had without a row; its pointers are applied to a row later.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterSubChapter::_id), Field("ChapterId", &MasterSubChapter::_chapterId),
            Field("CommonSubChapterId", &MasterSubChapter::_commonSubChapterId),
            Field("Title", &MasterSubChapter::_title), Field("SubTitle", &MasterSubChapter::_subTitle),
            Field("FirstStoryId", &MasterSubChapter::_firstStoryId),
            Field("LastStoryId", &MasterSubChapter::_lastStoryId)};
    }

private:
    int32_t _id = 0;
    int32_t _chapterId = 0;
    int32_t _commonSubChapterId = 0;
    std::optional<std::string> _title;
    std::optional<std::string> _subTitle;
    // Both ends are 0 in a default row.
    int32_t _firstStoryId = 0;
    int32_t _lastStoryId = 0;
};

} // namespace ostrel
