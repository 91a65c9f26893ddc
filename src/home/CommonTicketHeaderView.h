#pragma once

#include "framework/ButtonView.h"
#include "framework/View.h"

#include "engine/async/Task.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace ostrel {

// The strip at the top of the home screens: tickets held out of five, the battery, the clock
// and the ticket button. It refreshes itself every second while it exists. Every part is
// optional.
class CommonTicketHeaderView final : public View {
public:
    static constexpr int32_t MaxTicketCount = 5;

    struct Parts {
        engine::Image* batteryBar = nullptr;
        engine::Text* currentTime = nullptr;
        engine::Text* ticketCount = nullptr;
        ButtonView* ticketButton = nullptr;
    };

    // "{0}/{1}" with the count and five.
    static std::string TicketCountText(int32_t count);
    // "{0:00}:{1:00}".
    static std::string ClockText(int32_t hour, int32_t minute);
    // The bar's fill for the platform's level; a level the platform cannot tell (below 0, or not
    // a number) shows as empty.
    static float BatteryFill(float level);

    // Clicks of the ticket button; never emits without one.
    engine::Observable<engine::Unit> RecoverTicketEvent() const;
    // Starts WaitSaveDataAndInitialize and returns at once.
    void Initialize();
    engine::Task<void> WaitSaveDataAndInitialize();
    void UpdateHeaderInfo();

    void SetParts(const Parts& parts);

private:
    engine::ObjectPtr<engine::Image> _batteryBar;
    engine::ObjectPtr<engine::Text> _currentTime;
    engine::ObjectPtr<engine::Text> _ticketCount;
    engine::ObjectPtr<ButtonView> _ticketButton;
};

} // namespace ostrel
