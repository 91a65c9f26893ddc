#include "engine/core/TimeZone.h"
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct MidnightCase {
    const char* name;
    const char* zone;
    // Now, as the zone's clocks show it.
    LocalDateTime now;
    const char* nextMidnight;
};

void PrintTo(const MidnightCase& c, std::ostream* out)
{
    *out << c.name;
}

class NextMidnightTest : public ::testing::TestWithParam<MidnightCase> { };

// The next midnight is the calendar's next day at 00:00, not 24 hours on: days around a
// daylight-saving shift are 23 or 25 hours long, and a shift may skip midnight itself.
TEST_P(NextMidnightTest, IsTheCalendarsNextDayAtZeroHours)
{
    const MidnightCase& c = GetParam();
    TimeZone zone(c.zone);
    auto now = zone.ToInstant(c.now);
    EXPECT_EQ(zone.NextMidnight(now).ToIsoString(), c.nextMidnight);

    VirtualClock clock(now);
    clock.SetTimeZone(zone);
    EXPECT_EQ(clock.LocalNow().hour, c.now.hour);
    EXPECT_EQ(clock.NextLocalMidnight().ToIsoString(), c.nextMidnight);
}

INSTANTIATE_TEST_SUITE_P(Zones, NextMidnightTest,
    ::testing::Values(MidnightCase {"TokyoEvening", "Asia/Tokyo", {2024, 3, 15, 21, 5, 9}, "2024-03-16T00:00:00+09:00"},
        MidnightCase {"OneMinuteBefore", "Asia/Tokyo", {2024, 3, 15, 23, 59, 0}, "2024-03-16T00:00:00+09:00"},
        MidnightCase {"OneMinuteAfter", "Asia/Tokyo", {2024, 3, 16, 0, 1, 0}, "2024-03-17T00:00:00+09:00"},
        MidnightCase {"AtMidnight", "UTC", {2024, 3, 16, 0, 0, 0}, "2024-03-17T00:00:00+00:00"},
        MidnightCase {"EndOfMonth", "UTC", {2024, 2, 29, 12, 0, 0}, "2024-03-01T00:00:00+00:00"},
        MidnightCase {"EndOfYear", "Asia/Tokyo", {2024, 12, 31, 23, 30, 0}, "2025-01-01T00:00:00+09:00"},
        // A 23-hour day: 24 hours on from 00:30 would be 01:30 of the next day.
        MidnightCase {"SpringForwardDay", "Europe/Berlin", {2024, 3, 31, 0, 30, 0}, "2024-04-01T00:00:00+02:00"},
        MidnightCase {"EveOfSpringForward", "Europe/Berlin", {2024, 3, 30, 23, 30, 0}, "2024-03-31T00:00:00+01:00"},
        // A 25-hour day: 24 hours on from 23:30 would still be the same date.
        MidnightCase {"FallBackDay", "Europe/Berlin", {2024, 10, 27, 23, 30, 0}, "2024-10-28T00:00:00+01:00"},
        MidnightCase {"FallBackMorning", "Europe/Berlin", {2024, 10, 27, 0, 30, 0}, "2024-10-28T00:00:00+01:00"},
        // Clocks went from 23:59:59 to 01:00 here: the day began at 01:00.
        MidnightCase {"ShiftSkipsMidnight", "America/Sao_Paulo", {2018, 11, 3, 12, 0, 0}, "2018-11-04T01:00:00-02:00"},
        MidnightCase {"WestOfUtc", "America/New_York", {2024, 3, 9, 23, 0, 0}, "2024-03-10T00:00:00-05:00"}),
    [](const ::testing::TestParamInfo<MidnightCase>& info) { return std::string(info.param.name); });

TEST(TimeZoneTest, LocalTimeFollowsTheZonesOffsetAtThatInstant)
{
    TimeZone berlin("Europe/Berlin");
    auto summer = berlin.ToInstant(2024, 7, 1, 12, 0, 0);
    auto winter = berlin.ToInstant(2024, 1, 1, 12, 0, 0);
    EXPECT_EQ(berlin.ToLocal(summer).utcOffsetSeconds, 7200);
    EXPECT_EQ(berlin.ToLocal(winter).utcOffsetSeconds, 3600);
    EXPECT_EQ(TimeZone::Utc().ToLocal(summer).hour, 10);
    EXPECT_EQ(TimeZone("Asia/Tokyo").ToLocal(summer).ToIsoString(), "2024-07-01T19:00:00+09:00");
}

TEST(TimeZoneTest, SkippedAndRepeatedWallTimesResolveToOneInstant)
{
    TimeZone berlin("Europe/Berlin");
    // 02:30 does not exist on the spring-forward night; it names the shift, shown as 03:00.
    EXPECT_EQ(berlin.ToLocal(berlin.ToInstant(2024, 3, 31, 2, 30, 0)).ToIsoString(), "2024-03-31T03:00:00+02:00");
    // 02:30 happens twice on the fall-back night; the first is still in summer time.
    EXPECT_EQ(berlin.ToLocal(berlin.ToInstant(2024, 10, 27, 2, 30, 0)).ToIsoString(), "2024-10-27T02:30:00+02:00");
}

TEST(TimeZoneTest, UnknownZonesAreRefused)
{
    EXPECT_THROW(TimeZone("Mars/Olympus_Mons"), std::invalid_argument);
    EXPECT_NO_THROW(TimeZone::System());
}

TEST(TimeZoneTest, AVirtualClockIsInUtcUntilToldOtherwise)
{
    VirtualClock clock(TimeZone::Utc().ToInstant(2024, 3, 15, 23, 59, 0));
    EXPECT_EQ(clock.LocalNow().ToIsoString(), "2024-03-15T23:59:00+00:00");
    clock.Advance(120.0);
    EXPECT_EQ(clock.LocalNow().ToIsoString(), "2024-03-16T00:01:00+00:00");
}

} // namespace
} // namespace engine
