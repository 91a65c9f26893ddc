/*
 * Holds one story row: its ids, its place in the chapters, its texts and its ticket number. The
 * fields are set by the long constructor or through the pointers of SerialFields, and the
 * accessors then return them unchanged. TicketRequired is worked out from the ticket number at
 * each call, so it cannot fall out of step with it.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One story (one scenario file), the unit the player reads.
class MasterStory {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterStory";

    MasterStory() = default;
    // Integers and optional texts alternate in several runs, and neighbours of one type, such as
    // the chapter and sub-chapter ids, can be swapped without a compile error.
    MasterStory(int32_t id, std::optional<std::string> title, int32_t chapterId, int32_t subChapterId, int32_t orderNum,
        std::optional<std::string> thumbnailPath, int32_t unlockStoryId, std::optional<std::string> sheetName,
        int32_t talkSelectionGroupId, int32_t ticketUse, std::optional<std::string> startAnimation,
        std::optional<std::string> finishAnimation);

    int32_t Id() const { return _id; }
    // Like the other text accessors, this returns a reference into the row, which may hold
    // nullopt.
    const std::optional<std::string>& Title() const { return _title; }
    int32_t ChapterId() const { return _chapterId; }
    int32_t SubChapterId() const { return _subChapterId; }
    int32_t OrderNum() const { return _orderNum; }
    const std::optional<std::string>& ThumbnailPath() const { return _thumbnailPath; }
    int32_t UnlockStoryId() const { return _unlockStoryId; }
    const std::optional<std::string>& SheetName() const { return _sheetName; }
    int32_t TalkSelectionGroupId() const { return _talkSelectionGroupId; }
    int32_t TicketUse() const { return _ticketUse; }
    const std::optional<std::string>& StartAnimation() const { return _startAnimation; }
    const std::optional<std::string>& FinishAnimation() const { return _finishAnimation; }

    // Zero and negative numbers both mean no ticket: a TicketUse of 0 or -1 gives false, 1 gives
    // true. It is not listed in SerialFields, having no field of its own.
    bool TicketRequired() const { return _ticketUse > 0; }

    // Each name is bound to its member here and nowhere else in the class, so a new field needs an
    // entry as well as a declaration.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterStory::_id), Field("Title", &MasterStory::_title),
            Field("ChapterId", &MasterStory::_chapterId), Field("SubChapterId", &MasterStory::_subChapterId),
            Field("OrderNum", &MasterStory::_orderNum), Field("ThumbnailPath", &MasterStory::_thumbnailPath),
            Field("UnlockStoryId", &MasterStory::_unlockStoryId), Field("SheetName", &MasterStory::_sheetName),
            Field("TalkSelectionGroupId", &MasterStory::_talkSelectionGroupId),
            Field("TicketUse", &MasterStory::_ticketUse), Field("StartAnimation", &MasterStory::_startAnimation),
            Field("FinishAnimation", &MasterStory::_finishAnimation)};
    }

private:
    // A default row has id 0 and a TicketUse of 0, so it requires no ticket.
    int32_t _id = 0;
    std::optional<std::string> _title;
    int32_t _chapterId = 0;
    int32_t _subChapterId = 0;
    int32_t _orderNum = 0;
    std::optional<std::string> _thumbnailPath;
    int32_t _unlockStoryId = 0;
    std::optional<std::string> _sheetName;
    int32_t _talkSelectionGroupId = 0;
    int32_t _ticketUse = 0;
    std::optional<std::string> _startAnimation;
    std::optional<std::string> _finishAnimation;
};

} // namespace ostrel
