/*
 * Converts between whole seconds of system time and the fixed English text form of HTTP dates.
 * Both directions share the name tables below, so neither depends on the process locale, and text
 * written by Format reads back as the same second for four-digit years. Parse answers with an
 * empty optional for text it does not accept.
 */
#include "tools/testserver/lib/HttpTime.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace testserver {
namespace {
// Indexed by weekday::c_encoding(), where Sunday is 0, so the order matters.
constexpr std::array<const char*, 7> DAYS = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

std::string HttpTime::Format(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    // floor, not a plain cast, keeps the time of day from going negative before 1970: second -1
    // becomes 31 Dec 1969, 23:59:59.
    sys_days days = floor<std::chrono::days>(time);
    year_month_day ymd(days);
    hh_mm_ss<seconds> hms(time - days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02u %s %04d %02d:%02d:%02d GMT", DAYS[weekday(days).c_encoding()],
                  static_cast<unsigned>(ymd.day()), MONTHS[static_cast<unsigned>(ymd.month()) - 1],
                  static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buffer;
}

std::optional<std::chrono::sys_seconds> HttpTime::Parse(const std::string& text) {
    using namespace std::chrono;
    char day[4] = {}, month[4] = {}, zone[4] = {};
    int dayOfMonth = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n stores the characters read but is not counted in the result, hence 8. Comparing it with
    // the text's size rejects trailing characters, such as the X in "GMTX", which %3s leaves
    // unread. The weekday is read but not compared with the date.
    if (std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d %3s%n", day, &dayOfMonth, month, &year, &hour, &minute,
                    &second, zone, &consumed) != 8 ||
        consumed != static_cast<int>(text.size()) || std::strcmp(zone, "GMT") != 0)
        return {};
    int monthIndex = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, MONTHS[i]) == 0) monthIndex = i;
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(monthIndex + 1)),
                       std::chrono::day(static_cast<unsigned>(dayOfMonth))};
    // Second 60 is let through for leap seconds and rolls over in the sum: 23:59:60 becomes
    // 00:00:00 of the next day.
    if (monthIndex < 0 || !ymd.ok() || hour > 23 || minute > 59 || second > 60) return {};
    return sys_seconds(sys_days(ymd)) + hours(hour) + minutes(minute) + seconds(second);
}

} // namespace testserver
