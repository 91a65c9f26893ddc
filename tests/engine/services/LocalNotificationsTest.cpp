/*
 * Checks a notification schedule kept in a JSON file, with time fixed at 21:00 on 15 March 2024 in
 * Tokyo. A channel must be created before anything is scheduled on it. Changes reach the file at
 * once, so a second object opened on the same path shows what the first one wrote. What counts as
 * pending depends on the installed clock, so advancing that clock is how the tests let a
 * notification be delivered.
 */
#include "engine/services/FileLocalNotifications.h"
#include "engine/services/RecordingLocalNotifications.h"

#include "engine/core/Clock.h"
#include "engine/log/LogCapture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using ostrel::testing::TempFolder;

class FileLocalNotificationsTest : public ::testing::Test {
protected:
    FileLocalNotificationsTest() : _previousClock(Clock::Install(clock)) { clock->SetTimeZone(tokyo); }
    ~FileLocalNotificationsTest() override { Clock::Install(_previousClock); }

    // Makes a notification for a day and hour of March 2024 in Tokyo. Going to an instant and back
    // gives a local time that carries the zone's offset, which the file text shows as +09:00.
    ScheduledNotification At(int day, int hour, std::string body = "reminder") const
    {
        return {"game", "", std::move(body), tokyo.ToLocal(tokyo.ToInstant(2024, 3, day, hour, 0, 0))};
    }

    // Declared before clock, whose initial instant is computed from it. Both must stay above
    // _previousClock, because installing the clock needs them ready.
    TimeZone tokyo {"Asia/Tokyo"};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(tokyo.ToInstant(2024, 3, 15, 21, 0, 0));
    TempFolder folder;
    std::filesystem::path file = folder / "notifications.json";

private:
    std::shared_ptr<Clock> _previousClock;
};

TEST_F(FileLocalNotificationsTest, TheScheduleOutlivesTheProcessInAnOwnerOnlyFile)
{
    {
        FileLocalNotifications notifications(file);
        notifications.CreateChannel({"game", "Default Game Channel", "Generic notifications"});
        notifications.Schedule(At(16, 0, "『手鏡』が回復しました"));
    }
    FileLocalNotifications reopened(file);
    ASSERT_EQ(reopened.Pending().size(), 1u);
    EXPECT_EQ(reopened.Pending()[0], At(16, 0, "『手鏡』が回復しました"));
    EXPECT_EQ(reopened.Channels().at(0).name, "Default Game Channel");
    EXPECT_EQ(TempFolder::Mode(file), 0600u);
    EXPECT_NE(TempFolder::Read(file).find("2024-03-16T00:00:00+09:00"), std::string::npos);
}

TEST_F(FileLocalNotificationsTest, DeliveredNotificationsAreNoLongerPendingAndCancelAllEndsTheRest)
{
    FileLocalNotifications notifications(file);
    notifications.CreateChannel({"game", "Default Game Channel", "Generic notifications"});
    notifications.Schedule(At(16, 0, "first"));
    notifications.Schedule(At(17, 0, "second"));
    // Midnight is three hours after 21:00, and the extra second moves past it. "first" is then
    // delivered, while "second" is still almost a day away.
    clock->Advance(3 * 3600.0 + 1.0);
    ASSERT_EQ(notifications.Pending().size(), 1u);
    EXPECT_EQ(notifications.Pending()[0].body, "second");
    notifications.CancelAll();
    EXPECT_TRUE(notifications.Pending().empty());
    // A fresh object knows only the file, so this shows that the cancellation was written and not
    // merely applied in memory.
    EXPECT_TRUE(FileLocalNotifications(file).Pending().empty());
}

TEST_F(FileLocalNotificationsTest, ANotificationNeedsItsChannel)
{
    FileLocalNotifications notifications(file);
    EXPECT_THROW(notifications.Schedule(At(16, 0)), std::invalid_argument);
    RecordingLocalNotifications recording;
    EXPECT_THROW(recording.Schedule(At(16, 0)), std::invalid_argument);
}

TEST_F(FileLocalNotificationsTest, ADamagedScheduleIsReportedAndReplacedAtTheNextChange)
{
    // Three depths of damage: text that is not JSON, a notification lacking most of its fields,
    // and a delivery that is no date. Each must give an empty schedule and a single warning, not
    // an exception.
    for (std::string damaged : {"{not json", R"({"channels":[],"notifications":[{"channel":"game"}]})",
             R"({"channels":[],"notifications":[{"channel":"game","title":"","body":"","delivery":"tomorrow"}]})"}) {
        TempFolder::Write(file, damaged);
        LogCapture log(LogLevel::Warning);
        FileLocalNotifications notifications(file);
        EXPECT_TRUE(notifications.Pending().empty()) << damaged;
        ASSERT_EQ(log.Lines().size(), 1u) << damaged;
        EXPECT_NE(log.Lines()[0].message.find("notifications.json"), std::string::npos);
        notifications.CreateChannel({"game", "Default Game Channel", "Generic notifications"});
        // Reading the file back gives exactly the new channel, so the damaged text was replaced as
        // a whole.
        EXPECT_EQ(FileLocalNotifications(file).Channels().size(), 1u);
    }
}

TEST_F(FileLocalNotificationsTest, AFailedWriteLeavesTheScheduleAsItWas)
{
    FileLocalNotifications notifications(folder / "missing-folder" / "notifications.json");
    // The parent folder does not exist and is not created, so the write throws. The channel must
    // then be absent from memory too, or the object would disagree with the disk.
    EXPECT_THROW(notifications.CreateChannel({"game", "Default Game Channel", ""}), std::system_error);
    EXPECT_TRUE(notifications.Channels().empty());
}

} // namespace
} // namespace engine
