#pragma once
// The calendar clock of a run: the UTC moment, the local date and time, the local zone's offset from UTC and
// its standard name. It reads the system clock and zone until a test sets them; a set clock then runs on with
// the runtime's real time (on the simulated clock, the sum of the frame times), so routines and repeating
// calls see the calendar move as frames pass.
//
//   engine::WallClock::Of().Set(utc);                                   // in a test
//   engine::WallClock::Of().SetZone(std::chrono::hours(8), "China Standard Time");
//   engine::WallClock::LocalNow().hour;                                 // anywhere
#include <chrono>
#include <optional>
#include <string>

namespace engine {

// A date and time of the calendar, as a clock on the wall shows it.
struct CalendarTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // "yyyy-MM-dd HH:mm:ss"
    std::string ToText() const;
    bool SameDate(const CalendarTime& other) const {
        return year == other.year && month == other.month && day == other.day;
    }
};

class WallClock {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    // The clock of the current runtime (a runtime service); without a runtime, one that reads the system.
    static WallClock& Of();

    static TimePoint UtcNow() { return Of().Now(); }
    static CalendarTime LocalNow() { return Of().ToLocal(Of().Now()); }
    static CalendarTime UtcCalendarNow() { return ToCalendar(Of().Now()); }
    // The local zone's offset from UTC at the current moment (east is positive).
    static std::chrono::seconds UtcOffsetNow() { return Of().UtcOffset(Of().Now()); }
    static std::string StandardNameNow() { return Of().StandardName(); }

    TimePoint Now() const;
    CalendarTime ToLocal(TimePoint utc) const;
    std::chrono::seconds UtcOffset(TimePoint utc) const;
    std::string StandardName() const;

    // From now on the clock reads `utc` and runs on with the runtime's real time.
    void Set(TimePoint utc);
    // Moves a set clock (or the system reading, which then becomes a set clock) by the given amount.
    void Advance(std::chrono::milliseconds by);
    // A fixed zone instead of the system's.
    void SetZone(std::chrono::seconds offset, std::string standardName);
    // Back to the system clock and zone.
    void Reset();

    static CalendarTime ToCalendar(TimePoint utc);
    static TimePoint FromUnixSeconds(double seconds);
    // Whole seconds since 1970-01-01 UTC, rounded down.
    static long long ToUnixSeconds(TimePoint utc);

private:
    static double RunTime();

    std::optional<TimePoint> m_setAt;
    double m_runTimeAtSet = 0;
    std::optional<std::chrono::seconds> m_zoneOffset;
    std::string m_zoneName;
};

} // namespace engine
