/*
 * Converts between a time in whole seconds and the text of an HTTP date. Format splits the time
 * into calendar and clock fields and prints them with its own English name tables, so the locale
 * has no say. Parse tries three layouts in turn and passes the numbers of the first that fits to
 * Make, which checks the ranges.
 */
#include "engine/net/HttpDate.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Sunday comes first because weekday::c_encoding counts from Sunday as 0.
constexpr std::array<const char*, 7> DAY_NAMES = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> MONTH_NAMES = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Case matters here; an unknown name gives -1, which Make refuses as a month.
int MonthIndex(const char* name) {
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(name, MONTH_NAMES[i], 3) == 0) return i;
    return -1;
}

std::optional<std::chrono::sys_seconds> Make(int year, int month0, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // Second 60 is let through for leap seconds: 23:59:60 becomes 00:00:00 of the next day in the
    // sum below.
    if (month0 < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return {};
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month0 + 1)),
                       std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows month lengths and leap years, so 30 Feb is refused here.
    if (!ymd.ok()) return {};
    return sys_seconds(sys_days(ymd)) + hours(hour) + minutes(minute) + seconds(second);
}

} // namespace

std::string HttpDate::Format(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    // floor rounds down for times before 1970 too, so time - days stays within 0 to 86399 seconds.
    sys_days days = floor<std::chrono::days>(time);
    year_month_day ymd(days);
    hh_mm_ss<seconds> hms(time - days);
    weekday wd(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02u %s %04d %02d:%02d:%02d GMT", DAY_NAMES[wd.c_encoding()],
                  static_cast<unsigned>(ymd.day()), MONTH_NAMES[static_cast<unsigned>(ymd.month()) - 1],
                  static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buffer;
}

std::optional<std::chrono::sys_seconds> HttpDate::Parse(const std::string& text) {
    // Each array holds its widest scanf field plus the terminator. The weekday is read but not
    // compared with the date.
    char wday[16] = {}, mon[4] = {}, zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // %n stores how far the scan got without adding to sscanf's count; comparing it with the size
    // refuses trailing text.
    int consumed = 0;
    const char* s = text.c_str();
    // IMF-fixdate.
    if (std::sscanf(s, "%3s, %2d %3s %4d %2d:%2d:%2d %3s%n", wday, &day, mon, &year, &hour, &minute, &second, zone,
                    &consumed) == 8 &&
        std::strcmp(zone, "GMT") == 0 && consumed == static_cast<int>(text.size()))
        return Make(year, MonthIndex(mon), day, hour, minute, second);
    // RFC 850: two-digit years fall in the 50 years around now, read as 1970-2069.
    if (std::sscanf(s, "%15[A-Za-z], %2d-%3s-%2d %2d:%2d:%2d %3s%n", wday, &day, mon, &year, &hour, &minute, &second,
                    zone, &consumed) == 8 &&
        std::strcmp(zone, "GMT") == 0 && consumed == static_cast<int>(text.size()))
        return Make(year < 70 ? 2000 + year : 1900 + year, MonthIndex(mon), day, hour, minute, second);
    // asctime.
    if (std::sscanf(s, "%3s %3s %2d %2d:%2d:%2d %4d%n", wday, mon, &day, &hour, &minute, &second, &year, &consumed) ==
            7 &&
        consumed == static_cast<int>(text.size()))
        return Make(year, MonthIndex(mon), day, hour, minute, second);
    return {};
}

} // namespace engine
