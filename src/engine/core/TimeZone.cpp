/*
 * Converts between instants and wall-clock fields with ICU. Each conversion builds a fresh
 * calendar from the stored id, so a TimeZone holds nothing but that string. ToLocal sets an
 * instant and reads the fields; ToInstant sets fields and reads the instant; NextMidnight does
 * both in turn. ICU failures checked here become std::runtime_error.
 */
#include "engine/core/TimeZone.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <memory>
#include <stdexcept>

namespace engine {
namespace {

// For an id it does not know, ICU returns its "unknown" zone rather than null, which is why the
// constructor compares against that zone.
std::unique_ptr<icu::TimeZone> CreateZone(const std::string& id)
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

// A proleptic Gregorian calendar in the zone, resolving skipped and repeated wall times as
// ToInstant promises.
std::unique_ptr<icu::GregorianCalendar> CreateCalendar(const std::string& id)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone and deletes it, hence the release().
    auto calendar = std::make_unique<icu::GregorianCalendar>(CreateZone(id).release(), status);
    if (U_FAILURE(status))
        throw std::runtime_error(
            std::string("cannot make a calendar for the time zone ") + id + ": " + u_errorName(status));
    // Moves the switch from Julian to Gregorian rules 100,000,000 days before 1970, in place of
    // ICU's default in 1582.
    calendar->setGregorianChange(-8.64e15, status);
    // If clocks jump from 02:00 to 03:00, 02:30 resolves to 03:00. If they fall back from 03:00 to
    // 02:00, 02:30 means the earlier one.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

UDate ToUDate(TimeZone::TimePoint instant)
{
    using namespace std::chrono;
    // Drops anything below a millisecond, rounding toward zero: 1.5 ms becomes 1, and -1.5 ms
    // becomes -1.
    return static_cast<UDate>(duration_cast<milliseconds>(instant.time_since_epoch()).count());
}

TimeZone::TimePoint FromUDate(UDate milliseconds)
{
    using namespace std::chrono;
    return TimeZone::TimePoint(duration_cast<system_clock::duration>(std::chrono::milliseconds(int64_t(milliseconds))));
}

int32_t Field(const icu::Calendar& calendar, UCalendarDateFields field)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t value = calendar.get(field, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot read the calendar: ") + u_errorName(status));
    return value;
}

LocalDateTime FieldsOf(const icu::Calendar& calendar)
{
    LocalDateTime local;
    local.year = Field(calendar, UCAL_EXTENDED_YEAR);
    // ICU counts months from 0, so January is 0 there and 1 here.
    local.month = Field(calendar, UCAL_MONTH) + 1;
    local.day = Field(calendar, UCAL_DATE);
    local.hour = Field(calendar, UCAL_HOUR_OF_DAY);
    local.minute = Field(calendar, UCAL_MINUTE);
    local.second = Field(calendar, UCAL_SECOND);
    // ICU gives both offsets in milliseconds: 3,600,000 for the zone plus 3,600,000 for daylight
    // saving makes 7200 seconds.
    local.utcOffsetSeconds = (Field(calendar, UCAL_ZONE_OFFSET) + Field(calendar, UCAL_DST_OFFSET)) / 1000;
    return local;
}

UDate TimeOf(icu::Calendar& calendar)
{
    // Setting fields only records them; the instant is computed here, and this is where skipped
    // and repeated times are resolved.
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar.getTime(status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot compute the time: ") + u_errorName(status));
    return time;
}

} // namespace

TimeZone::TimeZone(std::string id) : _id(std::move(id))
{
    if (*CreateZone(_id) == icu::TimeZone::getUnknown())
        throw std::invalid_argument("unknown time zone \"" + _id + "\"");
}

TimeZone TimeZone::System()
{
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    std::string text;
    if (!host || *host == icu::TimeZone::getUnknown())
        return Utc();
    host->getID(id).toUTF8String(text);
    return TimeZone(text);
}

LocalDateTime TimeZone::ToLocal(TimePoint instant) const
{
    auto calendar = CreateCalendar(_id);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(ToUDate(instant), status);
    return FieldsOf(*calendar);
}

TimeZone::TimePoint TimeZone::ToInstant(
    int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) const
{
    auto calendar = CreateCalendar(_id);
    // A new calendar starts at the current time; without the clear, its milliseconds would leak
    // into the result.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    return FromUDate(TimeOf(*calendar));
}

LocalDateTime TimeZone::NextMidnight(TimePoint instant) const
{
    LocalDateTime today = ToLocal(instant);
    auto calendar = CreateCalendar(_id);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, today.year);
    calendar->set(UCAL_MONTH, today.month - 1);
    // One past the last day rolls over into the next month (the calendar is lenient).
    calendar->set(UCAL_DATE, today.day + 1);
    UDate midnight = TimeOf(*calendar);
    // Reads the fields back from the resolved instant, so a day whose clocks jump from 00:00 to
    // 01:00 reports 01:00.
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(midnight, status);
    return FieldsOf(*calendar);
}

} // namespace engine
