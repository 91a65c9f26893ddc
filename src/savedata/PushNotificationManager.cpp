/*
 * Registers one notification channel with the device's service and sends reminders and
 * cancellations through it. The constructor reads the channel id from the build settings once, and
 * notifications are scheduled under that stored id.
 */
#include "savedata/PushNotificationManager.h"

#include "framework/BuildSettings.h"

namespace ostrel {

std::string PushNotificationManager::ChannelId()
{
    return BuildSettings::Current()->Get("NotificationChannelId");
}

PushNotificationManager::PushNotificationManager(std::shared_ptr<engine::LocalNotifications> notifications)
    : _notificationManager(std::move(notifications)), _channelId(ChannelId())
{
    // Done in the constructor, so nobody can reach CreateNotification before the channel has been
    // requested.
    _notificationManager->CreateChannel({_channelId, ChannelName, ChannelDescription});
}

// Returns a reference to the pointer itself, so that Initialize can fill it and ScopedInstance can
// move the manager out and back.
std::unique_ptr<PushNotificationManager>& PushNotificationManager::Slot()
{
    static std::unique_ptr<PushNotificationManager> instance;
    return instance;
}

void PushNotificationManager::Initialize()
{
    if (!Slot())
        Slot().reset(new PushNotificationManager(engine::LocalNotifications::Current()));
}

PushNotificationManager& PushNotificationManager::Instance()
{
    Initialize();
    return *Slot();
}

void PushNotificationManager::CreateNotification(
    std::string title, std::string body, engine::LocalDateTime deliveryTime)
{
    _notificationManager->Schedule({_channelId, std::move(title), std::move(body), deliveryTime});
}

void PushNotificationManager::CancelAllNotifications()
{
    _notificationManager->CancelAll();
}

} // namespace ostrel
