/*
 * Fills the header strip from the save data, the device and the clock. Initialize starts a
 * coroutine that waits until the save data exists, refreshes once, then subscribes to a one-second
 * interval whose ticks call UpdateHeaderInfo. SetParts has to run before RecoverTicketEvent is
 * asked for, since that method chooses between the button's clicks and a silent stream at the
 * moment of the call.
 */
#include "home/CommonTicketHeaderView.h"

#include "savedata/SaveData.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Clock.h"
#include "engine/core/Node.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/FrameStreams.h"
#include "engine/rx/Never.h"
#include "engine/services/DeviceInfo.h"

#include <cmath>
#include <cstdio>

namespace ostrel {

std::string CommonTicketHeaderView::TicketCountText(int32_t count)
{
    return std::to_string(count) + "/" + std::to_string(MaxTicketCount);
}

std::string CommonTicketHeaderView::ClockText(int32_t hour, int32_t minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", int(hour), int(minute));
    return text;
}

float CommonTicketHeaderView::BatteryFill(float level)
{
    // Written as a negated test so that NaN, for which >= is false, also ends up at 0.
    if (!(level >= 0.0f))
        return 0.0f;
    return level > 1.0f ? 1.0f : level;
}

engine::Observable<engine::Unit> CommonTicketHeaderView::RecoverTicketEvent() const
{
    if (!_ticketButton)
        return engine::Never<engine::Unit>();
    return _ticketButton->OnClickObservable();
}

void CommonTicketHeaderView::Initialize()
{
    WaitSaveDataAndInitialize().Forget();
}

engine::Task<void> CommonTicketHeaderView::WaitSaveDataAndInitialize()
{
    // The view may be destroyed while the coroutine is suspended, so self is tested after the wait
    // and again in each tick.
    engine::ObjectPtr<CommonTicketHeaderView> self(this);
    if (!SaveData::Instance())
        co_await engine::WaitUntil([self] { return !self || SaveData::Instance() != nullptr; });
    if (!self)
        co_return;
    UpdateHeaderInfo();
    engine::AddTo(engine::Interval(1.0).Subscribe([self](int64_t) {
        if (self)
            self->UpdateHeaderInfo();
    }),
        GetNode());
}

void CommonTicketHeaderView::UpdateHeaderInfo()
{
    auto saveData = SaveData::Instance();
    if (!saveData)
        return;
    const int32_t count = saveData->CurrentTicketCount();
    if (_ticketCount)
        _ticketCount->SetText(TicketCountText(count));
    if (_batteryBar)
        _batteryBar->SetFillAmount(BatteryFill(engine::DeviceInfo::Current()->BatteryLevel()));
    if (_currentTime) {
        const engine::LocalDateTime now = engine::Clock::Current()->LocalNow();
        _currentTime->SetText(ClockText(now.hour, now.minute));
    }
    // Recovery is offered below the limit: 4 tickets leave the button enabled, 5 or more disable
    // it.
    if (_ticketButton)
        _ticketButton->SetIsInteractable(count < MaxTicketCount);
}

void CommonTicketHeaderView::SetParts(const Parts& parts)
{
    _batteryBar = parts.batteryBar;
    _currentTime = parts.currentTime;
    _ticketCount = parts.ticketCount;
    _ticketButton = parts.ticketButton;
}

} // namespace ostrel
