#pragma once

#include "engine/core/LocalDateTime.h"
#include "engine/services/LocalNotifications.h"

#include <memory>
#include <string>

namespace ostrel {

// The ticket reminder's way to the device's local notifications, with the one channel the
// game uses. One per process, made by Initialize (the title's load step) or at the latest by
// the first use of Instance, and kept until the application ends. Main thread only.
class PushNotificationManager {
public:
    static constexpr const char* ChannelName = "Default Game Channel";
    static constexpr const char* ChannelDescription = "Generic notifications";

    // The build's NotificationChannelId.
    static std::string ChannelId();

    // Makes the manager over the installed notification service and creates the channel;
    // nothing when it exists.
    static void Initialize();
    static PushNotificationManager& Instance();

    // For tests: while alive, Initialize makes a fresh manager of its own; the previous one is
    // back when it ends.
    class ScopedInstance;

    void CreateNotification(std::string title, std::string body, engine::LocalDateTime deliveryTime);
    void CancelAllNotifications();

private:
    explicit PushNotificationManager(std::shared_ptr<engine::LocalNotifications> notifications);

    static std::unique_ptr<PushNotificationManager>& Slot();

    std::shared_ptr<engine::LocalNotifications> _notificationManager;
    std::string _channelId;
};

class PushNotificationManager::ScopedInstance {
public:
    ScopedInstance() : _previous(std::move(Slot())) { }
    ~ScopedInstance() { Slot() = std::move(_previous); }
    ScopedInstance(const ScopedInstance&) = delete;
    ScopedInstance& operator=(const ScopedInstance&) = delete;

private:
    std::unique_ptr<PushNotificationManager> _previous;
};

} // namespace ostrel
