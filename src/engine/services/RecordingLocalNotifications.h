/*
 * Stands in for the phone's notifications with two plain lists. A channel has to be created before
 * a notification names it, or Schedule throws.
 */
#pragma once

#include "engine/services/LocalNotifications.h"

#include <stdexcept>
#include <vector>

namespace engine {

// Keeps what was asked in memory, for tests: every notification stays pending until cancelled.
class RecordingLocalNotifications final : public LocalNotifications {
public:
    void CreateChannel(NotificationChannel channel) override { channels.push_back(std::move(channel)); }
    void Schedule(ScheduledNotification notification) override
    {
        bool known = false;
        for (const auto& channel : channels)
            known = known || channel.id == notification.channelId;
        // Thrown before anything is stored, so a refused notification leaves `scheduled`
        // unchanged.
        if (!known)
            throw std::invalid_argument("no notification channel \"" + notification.channelId + "\"");
        scheduled.push_back(std::move(notification));
    }
    void CancelAll() override
    {
        // Counts calls, even those that find nothing pending. Channels survive a cancel.
        ++cancelAllCount;
        scheduled.clear();
    }
    std::vector<ScheduledNotification> Pending() const override { return scheduled; }

    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int cancelAllCount = 0;
};

} // namespace engine
