// The bridge's start, the install marks, device and app facts, network state and small utilities.
#include <ctime>

#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsState.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Random.h"
#include "engine/runtime/Time.h"
#include "engine/storage/Md5.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

// A host fact that does not change during a run is asked once.
std::string AskOnce(std::optional<std::string>& cache, int action) {
    // An empty answer is kept as well: the cache counts as filled once the host has been asked,
    // whatever it said, so the question is not repeated.
    if (!cache) cache = ZNUtils::CallAction_Retstr(action, "");
    return *cache;
}

// The text as 7-bit ASCII, one "?" per character outside it (two for a character beyond the 16-bit range,
// which is two code units in the host's strings); a broken UTF-8 byte also becomes "?".
std::string ToAscii(std::string_view utf8) {
    // The result is never longer than the input, because a character of n bytes gives at most two
    // marks, and two only when n is 4. The reserve therefore covers the whole loop.
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte gives the length. 0xC0 and 0xC1 (overlong forms), 0xF5 and above (past the
        // last Unicode character) and stray continuation bytes get 0 and count as broken.
        std::size_t len = (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
        bool valid = len > 0 && i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += '?';
            // Only one byte is skipped, so that a whole character right after the broken byte is
            // still recognised.
            ++i;
            continue;
        }
        out += len == 4 ? "??" : "?";
        i += len;
    }
    return out;
}

// The local time in the given strftime format. The buffer has to hold the result and its closing
// zero; strftime returns 0 when it does not fit, which gives an empty string. The longest format
// used here needs 15 of the 32 bytes.
std::string LocalNow(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

} // namespace

// The comparison is exact, so an empty or unexpected answer from the host counts as false.
bool ZNUtils::AnswerIs(int actiontype, const std::string& param, const char* expected) {
    return CallAction_Retstr(actiontype, param) == expected;
}

// ---- start and install facts ----

void ZNUtils::Start(const std::string&, const std::string&) {
    // Two marks tell the first run from later ones. On the first start INSTALL2 still reads its
    // default 1 and only drops to 0, so INSTALL keeps reading 1 for that whole run. The second
    // start finds INSTALL2 at 0 and sets INSTALL to 0, which ends the first-run answer for good.
    ZNState().s_started = true;
    if (PlayerPrefs::GetInt(PREF_FIRST_RUN_AFTER_INSTALL2, 1) == 1)
        PlayerPrefs::SetInt(PREF_FIRST_RUN_AFTER_INSTALL2, 0);
    else
        PlayerPrefs::SetInt(PREF_FIRST_RUN_AFTER_INSTALL, 0);
    // The native-version mark goes into the same save as the first-run marks, so a kill right after start
    // loses neither.
    StoreNativeVersionMark(2);
    PlayerPrefs::Save();
}

// A missing mark reads as 1, so this is true before the first Start and stays true until the
// second one clears it.
bool ZNUtils::IsFirstRunAfterInstall() { return PlayerPrefs::GetInt(PREF_FIRST_RUN_AFTER_INSTALL, 1) == 1; }

// Sets the mark only when the host answers yes to this version, and never clears it: a later
// refusal leaves an earlier mark in place. It does not save; the caller does, which lets Start
// write all its marks at once.
bool ZNUtils::StoreNativeVersionMark(int version) {
    if (CallAction_Retstr(_ACTION_RETSTR_TAVRO_ANDROID_NATIVE_VERSION, std::to_string(version)) != ACTION_RESULT_YES)
        return false;
    PlayerPrefs::SetInt(PREF_NEW_NATIVE_VERSION, 1);
    return true;
}

void ZNUtils::SetTavroNativeAndroidVersion(int version) {
    if (StoreNativeVersionMark(version)) PlayerPrefs::Save();
}

// A missing mark reads as 0, so the answer is false until the host has once accepted a version.
bool ZNUtils::IsUseNewAndroidAdRule() { return PlayerPrefs::GetInt(PREF_NEW_NATIVE_VERSION, 0) == 1; }

// Made on first use and kept in the run state, so later calls in the same run hand out the same
// object.
std::shared_ptr<ZNUtils> ZNUtils::SharedInstance() {
    ZNUtilsState& s = ZNState();
    if (!s.s_instance) s.s_instance = std::make_shared<ZNUtils>();
    return s.s_instance;
}

// Returns a reference into the run state, which is how the script property below can write the
// flag as well as read it.
bool& ZNUtils::s_started() { return ZNState().s_started; }

// ---- device and app facts ----

std::string ZNUtils::GetThisAppVerName() { return CallAction_Retstr(ACTION_RETSTR_GET_THISAPP_VERSION_NAME, ""); }
std::string ZNUtils::GetAppBundleID() { return CallAction_Retstr(_ACTION_RETSTR_GET_ANDROID_PACKAGENAME, ""); }
std::string ZNUtils::GetDeviceType() { return AskOnce(ZNState().s_deviceType, ACTION_RETSTR_GET_DEVICE_TYPE); }
std::string ZNUtils::GetPlatformStoreName() {
    return AskOnce(ZNState().s_storeName, _ACTION_RETSTR_GET_PLATFORM_STORE_NAME);
}
std::string ZNUtils::GetChannelName() {
    std::string name = AskOnce(ZNState().sChannelName, _ACTION_RETSTR_GET_TAVRO_CHANNEL_NAME);
    return name.empty() ? "unknown" : name;
}
std::string ZNUtils::GetFerroltBIStyleDeviceType() {
    return CallAction_Retstr(_ACTION_RETSTR_GET_FERROLTBI_STYLE_DEVICE, "");
}
std::string ZNUtils::GetDeviceOSFullname() { return CallAction_Retstr(_ACTION_RETSTR_GET_DEVICE_OS_FULLNAME, ""); }
// The advertising identifier comes first, and the vendor identifier is asked for only when that
// one is empty. Nothing is cached, so the result can change within a run if the host's answers do.
std::string ZNUtils::GetDeviceUID() {
    std::string uid = CallAction_Retstr(ACTION_RETSTR_GET_IDFA_ORIGINAL, "");
    return uid.empty() ? CallAction_Retstr(ACTION_RETSTR_GET_IDFV_ORIGINAL, "") : uid;
}
std::string ZNUtils::GetLocaleCountryCode() { return CallAction_Retstr(_ACTION_RETSTR_LOCALE_COUNTRY_CODE, ""); }

// Asked afresh on each call, since the connection can change during a run.
bool ZNUtils::IsNetworkAvailable() { return AnswerIs(_ACTION_RETSTR_CHECK_NETWORK_AVAILABLE, "", ACTION_RESULT_YES); }
bool ZNUtils::IsWifiNetworkAvailable() { return AnswerIs(_ACTION_RETSTR_CHECK_WIFI_AVAILABLE, "", ACTION_RESULT_YES); }

// ---- small utilities ----

bool ZNUtils::CanClick(const std::string& key, float t) {
    // The key's time is stored only when a click passes, so refused clicks do not lengthen the
    // wait. With t = 0.5 and a click accepted at 10.0, one at 10.5 is refused (the limit itself
    // still blocks) and one at 10.6 passes. A key not seen before always passes.
    const float now = engine::Time::realtimeSinceStartup();
    auto& times = ZNState().s_canClickLastTimeMap;
    auto it = times.find(key);
    if (it != times.end() && now - it->second <= t) return false;
    times[key] = now;
    return true;
}

// Callers that give no key share one entry in the map, so a click accepted for one of them holds
// back the others.
bool ZNUtils::CanClick(float t) { return CanClick("_default_", t); }

// The hash is taken over the ASCII form, so texts that differ only in characters outside ASCII can
// hash alike: "é" and "ü" both become "?". Hashing the UTF-8 bytes instead would change the result
// for such texts.
std::string ZNUtils::Md5(const std::string& text) { return engine::Md5::Hex(ToAscii(text), true); }

std::string ZNUtils::GetSystemYMDHMS() { return LocalNow("%Y%m%d%H%M%S"); }
std::string ZNUtils::GetSystemYMD() { return LocalNow("%Y%m%d"); }

// A count of zero or less gives 0 without drawing a number.
int ZNUtils::RandomInt(int count) { return count <= 0 ? 0 : engine::Random::Range(0, count); }

std::string ZNUtils::getRandomString(const std::string& text) {
    // Picks one of the parts between "|||" marks. It needs at least one part and an index below
    // their number, because the element access is unchecked and RandomInt gives 0 even for an
    // empty list.
    std::vector<std::string> parts = BridgeText::Split(text, "|||");
    return parts[static_cast<std::size_t>(RandomInt(static_cast<int>(parts.size())))];
}

// ---- scripts ----

void ZNUtils::BindDevice(engine::lua::ClassBuilder<ZNUtils>& c) {
    c.Static("Start", &ZNUtils::Start);
    c.Static("IsFirstRunAfterInstall", &ZNUtils::IsFirstRunAfterInstall);
    c.Static("SetTavroNativeAndroidVersion", &ZNUtils::SetTavroNativeAndroidVersion);
    c.Static("IsUseNewAndroidAdRule", &ZNUtils::IsUseNewAndroidAdRule);
    c.StaticProperty("SharedInstance", &ZNUtils::SharedInstance);
    c.StaticProperty("s_started", [] { return s_started(); }, [](bool v) { s_started() = v; });

    c.Static("GetThisAppVerName", &ZNUtils::GetThisAppVerName);
    c.Static("GetAppBundleID", &ZNUtils::GetAppBundleID);
    c.Static("GetDeviceType", &ZNUtils::GetDeviceType);
    c.Static("GetPlatformStoreName", &ZNUtils::GetPlatformStoreName);
    c.Static("GetChannelName", &ZNUtils::GetChannelName);
    c.Static("GetFerroltBIStyleDeviceType", &ZNUtils::GetFerroltBIStyleDeviceType);
    c.Static("GetDeviceOSFullname", &ZNUtils::GetDeviceOSFullname);
    c.Static("GetDeviceUID", &ZNUtils::GetDeviceUID);
    c.Static("GetLocaleCountryCode", &ZNUtils::GetLocaleCountryCode);
    c.Static("IsIPhone", &ZNUtils::IsIPhone);
    c.Static("IsIPad", &ZNUtils::IsIPad);
    c.Static("IsIPhone5", &ZNUtils::IsIPhone5);
    c.Static("IsIosLowPerformanceDevice", &ZNUtils::IsIosLowPerformanceDevice);
    c.Static("IsIosLowPerformanceDeviceIPad2", &ZNUtils::IsIosLowPerformanceDeviceIPad2);
    c.Static("IsIosLowPerformanceDeviceIPad2Mini1", &ZNUtils::IsIosLowPerformanceDeviceIPad2Mini1);
    c.Static("IsIosRetina", &ZNUtils::IsIosRetina);
    c.Static("HasIDFA", &ZNUtils::HasIDFA);
    c.Static("getIOSDisplayScaleTimes", &ZNUtils::getIOSDisplayScaleTimes);
    c.Static("GetDeviceOSVersion", &ZNUtils::GetDeviceOSVersion);
    c.Static("IsAuditPackage", &ZNUtils::IsAuditPackage);
    c.Static("IsInReviewStatus", &ZNUtils::IsInReviewStatus);
    c.Static("IsNetworkAvailable", &ZNUtils::IsNetworkAvailable);
    c.Static("IsWifiNetworkAvailable", &ZNUtils::IsWifiNetworkAvailable);

    // Both forms go under one script name; Overload picks the C++ function by its signature, as
    // the bare name would be ambiguous.
    c.Static("CanClick", engine::lua::Overload<bool(const std::string&, float)>(&ZNUtils::CanClick));
    c.Static("CanClick", engine::lua::Overload<bool(float)>(&ZNUtils::CanClick));
    c.Static("Md5", &ZNUtils::Md5);
    c.Static("GetSystemYMDHMS", &ZNUtils::GetSystemYMDHMS);
    c.Static("GetSystemYMD", &ZNUtils::GetSystemYMD);
    c.Static("RandomInt", &ZNUtils::RandomInt);

    c.Constant("DEVICE_ORIENTATION_UNKNOWN", std::string(DEVICE_ORIENTATION_UNKNOWN));
    c.Constant("DEVICE_ORIENTATION_FACEUP", std::string(DEVICE_ORIENTATION_FACEUP));
    c.Constant("DEVICE_ORIENTATION_FACEDOWN", std::string(DEVICE_ORIENTATION_FACEDOWN));
    c.Constant("DEVICE_ORIENTATION_LandscapeLeft", std::string(DEVICE_ORIENTATION_LandscapeLeft));
    c.Constant("DEVICE_ORIENTATION_LandscapeRight", std::string(DEVICE_ORIENTATION_LandscapeRight));
    c.Constant("DEVICE_ORIENTATION_Portrait", std::string(DEVICE_ORIENTATION_Portrait));
    c.Constant("DEVICE_ORIENTATION_PortraitUpsideDown", std::string(DEVICE_ORIENTATION_PortraitUpsideDown));
    c.Enum<ReviewStatus>("ReviewStatus", {{"Uninitialized", ReviewStatus::Uninitialized},
                                          {"NotInReview", ReviewStatus::NotInReview},
                                          {"InReview", ReviewStatus::InReview}});
}
