/*
 * Keeps channels and scheduled notifications in memory and mirrors them to one JSON file. The
 * constructor loads the file once; from then on the two vectors are what counts, and each change
 * writes the whole document again. CreateChannel, Schedule and CancelAll share one pattern: keep
 * the old vector, change the member, call Write, and put the old vector back before rethrowing if
 * Write fails. A channel has to exist before a notification can be scheduled on it.
 */
#include "engine/services/FileLocalNotifications.h"

#include "engine/core/Clock.h"
#include "engine/io/FileError.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"
#include "engine/serial/Json.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// at throws when the key is absent, so a missing field and one of the wrong type both end in the
// catch of Load.
std::string Text(const nlohmann::json& object, const char* key)
{
    const auto& value = object.at(key);
    if (!value.is_string())
        throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

} // namespace

FileLocalNotifications::FileLocalNotifications(std::filesystem::path file) : _file(std::move(file))
{
    Load();
}

void FileLocalNotifications::Load()
{
    std::error_code error;
    if (!std::filesystem::exists(_file, error))
        return;
    try {
        auto bytes = ReadWholeFile(_file, MaxFileBytes);
        auto document
            = serial::Json::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Filled aside and moved into the members only once the whole document is understood, so
        // one bad entry leaves both lists empty instead of half read.
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> scheduled;
        for (const auto& channel : document.at("channels"))
            channels.push_back({Text(channel, "id"), Text(channel, "name"), Text(channel, "description")});
        for (const auto& notification : document.at("notifications")) {
            auto delivery = LocalDateTime::FromIsoString(Text(notification, "delivery"));
            if (!delivery)
                throw std::runtime_error("a delivery time is not a local date and time");
            scheduled.push_back(
                {Text(notification, "channel"), Text(notification, "title"), Text(notification, "body"), *delivery});
        }
        _channels = std::move(channels);
        _scheduled = std::move(scheduled);
    } catch (const std::exception& fault) {
        Log::Warning(_file.string() + ": not a notification schedule, starting empty: " + fault.what());
    }
}

// The keys written here must stay the ones Load asks for; a key renamed on one side only makes
// Load reject the file.
void FileLocalNotifications::Write() const
{
    nlohmann::ordered_json channels = nlohmann::ordered_json::array();
    for (const auto& channel : _channels)
        channels.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    nlohmann::ordered_json notifications = nlohmann::ordered_json::array();
    for (const auto& notification : _scheduled)
        notifications.push_back({{"channel", notification.channelId}, {"title", notification.title},
            {"body", notification.body}, {"delivery", notification.deliveryTime.ToIsoString()}});
    nlohmann::ordered_json document = {{"channels", channels}, {"notifications", notifications}};
    AtomicWriteOptions options;
    options.access = FileAccess::OwnerOnly;
    WriteFileAtomically(_file, serial::Json::Dump(document), options);
}

void FileLocalNotifications::CreateChannel(NotificationChannel channel)
{
    auto previous = _channels;
    // A known id has its entry overwritten in place, so creating a channel again updates its name
    // and description without adding a second one.
    auto same = std::find_if(
        _channels.begin(), _channels.end(), [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (same != _channels.end())
        *same = std::move(channel);
    else
        _channels.push_back(std::move(channel));
    try {
        Write();
    } catch (...) {
        _channels = std::move(previous);
        throw;
    }
}

void FileLocalNotifications::Schedule(ScheduledNotification notification)
{
    bool known = std::any_of(_channels.begin(), _channels.end(),
        [&](const NotificationChannel& channel) { return channel.id == notification.channelId; });
    if (!known)
        throw std::invalid_argument("no notification channel \"" + notification.channelId + "\"");
    auto previous = _scheduled;
    // Delivered notifications are dropped before the new one is added. With the clock at 12:00 and
    // entries for 11:00 and 13:00, scheduling 14:00 leaves 13:00 and 14:00. The new one is not
    // filtered itself.
    _scheduled = Pending();
    _scheduled.push_back(std::move(notification));
    try {
        Write();
    } catch (...) {
        _scheduled = std::move(previous);
        throw;
    }
}

void FileLocalNotifications::CancelAll()
{
    auto previous = std::move(_scheduled);
    // A moved-from vector has no promised content, so it is cleared before Write reads it. The
    // channels stay.
    _scheduled.clear();
    try {
        Write();
    } catch (...) {
        _scheduled = std::move(previous);
        throw;
    }
}

std::vector<ScheduledNotification> FileLocalNotifications::Pending() const
{
    // Read once, so that all entries are compared with the same moment. One due exactly now
    // already counts as delivered.
    auto now = Clock::Current()->WallNow();
    std::vector<ScheduledNotification> pending;
    for (const auto& notification : _scheduled)
        if (notification.deliveryTime.Instant() > now)
            pending.push_back(notification);
    return pending;
}

} // namespace engine
