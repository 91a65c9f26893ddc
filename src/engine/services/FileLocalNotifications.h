#pragma once

#include "engine/services/LocalNotifications.h"

#include <filesystem>
#include <vector>

namespace engine {

// Local notifications kept in a schedule file that stands for the device's notification
// centre: a JSON file readable by the user alone, replaced whole at every change, so a crash
// leaves the old schedule or the new one. A notification counts as delivered once the clock
// has passed its delivery time; delivered ones drop out of the file at the next change.
class FileLocalNotifications final : public LocalNotifications {
public:
    // A schedule file larger than this is not one of ours.
    static constexpr size_t MaxFileBytes = 1 << 20;

    // Reads the schedule when the file exists. A file that cannot be read or understood is
    // reported on the log and treated as empty; it is replaced at the next change.
    explicit FileLocalNotifications(std::filesystem::path file);

    void CreateChannel(NotificationChannel channel) override;
    void Schedule(ScheduledNotification notification) override;
    void CancelAll() override;
    std::vector<ScheduledNotification> Pending() const override;

    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    // Throws FileError naming the file when it could not be written.
    void Write() const;

    std::filesystem::path _file;
    std::vector<NotificationChannel> _channels;
    std::vector<ScheduledNotification> _scheduled;
};

} // namespace engine
