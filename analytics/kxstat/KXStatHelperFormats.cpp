// Tracker one's record facts: device and app texts, the local time and zone, the configuration version.
#include <cstdio>
#include <cstdlib>

#include "analytics/kxstat/KXStatCache.h"
#include "analytics/kxstat/KXStatHelper.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/NetWorkUtils.h"
#include "engine/runtime/Application.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace TAVROSTAT {

namespace {
constexpr std::size_t ZONE_COLUMNS = 30;
constexpr std::size_t CONF_VERSION_DIGITS = 4;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not matched again; from
    // must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

std::string KXStatHelper::VersionDigits(const std::string& version) {
    std::string digits;
    // "1.2.3" becomes "123" and is filled to "1230"; "1.10.25" becomes "11025" and is not cut. An
    // empty version gives "0000".
    for (char c : version)
        if (c != '.') digits += c;
    while (digits.size() < CONF_VERSION_DIGITS) digits += '0';
    return digits;
}

std::string KXStatHelper::ZoneText(std::chrono::seconds offset) {
    // The time span as hh:mm:ss with a leading minus when negative, left-aligned in 30 columns.
    const long long total = offset.count();
    // The sign is printed separately, so the parts come from the absolute value: -19800 seconds
    // gives 19800, hence "-05:30:00".
    const long long a = std::llabs(total);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld", total < 0 ? "-" : "", a / 3600, (a / 60) % 60, a % 60);
    std::string text = buf;
    // Padding comes before the shortening below, so "08:00:00" gets 22 spaces and then loses three
    // characters. The result is "08:00" and 22 spaces, not a full 30 columns.
    if (text.size() < ZONE_COLUMNS) text.append(ZONE_COLUMNS - text.size(), ' ');
    ReplaceAll(text, ":00:00", ":00");
    return text.find('-') != std::string::npos ? std::string(prefix) + text : std::string(prefix) + "+" + text;
}

std::string KXStatHelper::GetConfVersion() { return VersionDigits(engine::Application::version()); }
std::string KXStatHelper::GetDeviceType() { return "Android"; }
std::string KXStatHelper::GetChannel() { return ZNUtils::GetChannelName(); }
std::string KXStatHelper::GetDeviceModel() { return ZNUtils::GetDeviceType(); }
// Reading data() loads the stored record if nothing has done so yet.
int KXStatHelper::GetSessionFlag() { return KXStatCache::data().sessionFlag; }

std::string KXStatHelper::GetActionSource(const std::string& actionType) {
    for (ActionType paid : {ActionType::enter_product_details_page, ActionType::place_order,
                            ActionType::exit_product_details_page, ActionType::payment_success,
                            ActionType::payment_failed})
        if (actionType == ToText(paid)) return "tp_pay";
    return "";
}

std::string KXStatHelper::GetOsVersion() { return ZNUtils::GetDeviceOSFullname(); }
std::string KXStatHelper::GetLocalTime() { return engine::WallClock::LocalNow().ToText(); }
int KXStatHelper::GetLevel() { return 1; }
std::string KXStatHelper::GetLocalTimeZone() { return ZoneText(engine::WallClock::UtcOffsetNow()); }
std::string KXStatHelper::GetCountry() { return ""; }
std::string KXStatHelper::GetCity() { return ""; }

std::string KXStatHelper::GetIPAddress() {
    // The network helper's answer is preferred; the host name lookup below serves when it has
    // none, and "" means that both ways failed.
    if (std::optional<std::string> ip = NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4); ip && !ip->empty())
        return *ip;
    char host[256] = {};
    // One byte is held back and the buffer is zeroed, so a truncated name still ends in a zero.
    if (gethostname(host, sizeof host - 1) != 0) return "";
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return "";
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    // The address text is already in its own buffer, so the list can be released before returning.
    freeaddrinfo(found);
    return ok ? text : "";
}

} // namespace TAVROSTAT
