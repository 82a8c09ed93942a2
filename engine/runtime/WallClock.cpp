/*
 * Gives the current moment either from the system clock or, once set, from a stored moment plus
 * the runtime's elapsed real time. The zone is overridden separately from the clock, so either can
 * be fixed while the other follows the system. Local times come from shifting the UTC moment by
 * the offset and then splitting it into calendar fields.
 */
#include "engine/runtime/WallClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/runtime/RunState.h"

namespace engine {

namespace {
std::tm SystemLocal(WallClock::TimePoint utc) {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(utc));
    std::tm local{};
    // On failure the zeroed fields give an offset of 0, so local time reads as UTC.
    if (!localtime_r(&t, &local)) local = std::tm{};
    return local;
}
} // namespace

std::string CalendarTime::ToText() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

WallClock& WallClock::Of() { return RunState<WallClock>(); }

// Without a runtime this stays at 0, so a clock set then stands still.
double WallClock::RunTime() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->RealTime() : 0.0;
}

WallClock::TimePoint WallClock::Now() const {
    if (!m_setAt) return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Set at run time 2.0 and read at 3.5, the clock shows the set moment plus 1500 ms.
    const double elapsed = RunTime() - m_runTimeAtSet;
    return *m_setAt + std::chrono::milliseconds(static_cast<long long>(elapsed * 1000.0));
}

std::chrono::seconds WallClock::UtcOffset(TimePoint utc) const {
    if (m_zoneOffset) return *m_zoneOffset;
    // The system offset depends on the moment asked about, since daylight saving may apply at one
    // date and not another.
    return std::chrono::seconds(SystemLocal(utc).tm_gmtoff);
}

CalendarTime WallClock::ToLocal(TimePoint utc) const { return ToCalendar(utc + UtcOffset(utc)); }

std::string WallClock::StandardName() const {
    if (m_zoneOffset) return m_zoneName;
    // tzname is filled by tzset; its first entry is the standard name, even while daylight saving
    // is in force.
    tzset();
    return tzname[0] ? tzname[0] : "";
}

void WallClock::Set(TimePoint utc) {
    m_setAt = utc;
    m_runTimeAtSet = RunTime();
}

void WallClock::Advance(std::chrono::milliseconds by) { Set(Now() + by); }

void WallClock::SetZone(std::chrono::seconds offset, std::string standardName) {
    m_zoneOffset = offset;
    m_zoneName = std::move(standardName);
}

// m_runTimeAtSet can keep its old value, because it is read only while m_setAt holds a moment.
void WallClock::Reset() {
    m_setAt.reset();
    m_zoneOffset.reset();
    m_zoneName.clear();
}

CalendarTime WallClock::ToCalendar(TimePoint utc) {
    using namespace std::chrono;
    // Rounding down keeps the time of day from going negative before 1970: one millisecond before
    // the epoch becomes 1969-12-31 23:59:59.999.
    const sys_days days = floor<std::chrono::days>(utc);
    const year_month_day ymd(days);
    const hh_mm_ss<milliseconds> tod(utc - days);
    CalendarTime c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(tod.hours().count());
    c.minute = static_cast<int>(tod.minutes().count());
    c.second = static_cast<int>(tod.seconds().count());
    c.millisecond = static_cast<int>(tod.subseconds().count());
    return c;
}

WallClock::TimePoint WallClock::FromUnixSeconds(double seconds) {
    // Beyond the calendar's years (or not a number) reads as 1970 rather than overflowing.
    if (!(seconds > -1e11 && seconds < 1e11)) seconds = 0;
    return TimePoint(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0)));
}

long long WallClock::ToUnixSeconds(TimePoint utc) {
    // Half a second before the epoch gives -1, where a plain cast would give 0.
    return std::chrono::floor<std::chrono::seconds>(utc).time_since_epoch().count();
}

} // namespace engine
