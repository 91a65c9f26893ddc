#pragma once

#include "engine/core/LocalDateTime.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;

    bool operator==(const NotificationChannel&) const = default;
};

// A notification the device shows by itself at a local date and time, whether the
// application runs then or not.
struct ScheduledNotification {
    std::string channelId;
    std::string title;
    std::string body;
    LocalDateTime deliveryTime;

    bool operator==(const ScheduledNotification&) const = default;
};

// The device's local notifications. Main thread only.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Registers a channel; one of the same id is replaced.
    virtual void CreateChannel(NotificationChannel channel) = 0;
    // Throws std::invalid_argument for a channel never created.
    virtual void Schedule(ScheduledNotification notification) = 0;
    // Cancels every notification not yet delivered.
    virtual void CancelAll() = 0;
    // The notifications scheduled and not yet delivered, in the order scheduled.
    virtual std::vector<ScheduledNotification> Pending() const = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<LocalNotifications> Current();
    static std::shared_ptr<LocalNotifications> Install(std::shared_ptr<LocalNotifications> notifications);
};

} // namespace engine
