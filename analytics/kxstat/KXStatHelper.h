#pragma once
// Tracker one: turns each tracked action into one flat JSON record and posts it, signed with the app key, to
// the tracking server (custom events to base + "/event_custom", predefined events to base + "/event_pre", ad
// events to base + "/promo"). Failed posts go into the failed-message store (KXStatLog) and are sent again;
// a persisted session counter (KXStatCache) goes into every record.
//
// The tracker of a run is one scene component kept across scene loads; the run's tracker and the session
// threshold are state of the run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/kxstat/KXStatActionTypes.h"
#include "analytics/kxstat/KXStatFailedMsg.h"
#include "analytics/kxstat/KXStateData_ADSData.h"
#include "analytics/kxstat/KXStateData_BaseData.h"
#include "core/services/TypeName.h"
#include "engine/lua/BindFwd.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace TAVROSTAT {

class KXStatHelper : public engine::Component {
public:
    using DateTime = engine::WallClock::TimePoint;
    using Callback = std::function<void()>;

    // A record parameter: sent as its text; none (a missing or null parameter) is sent as "".
    struct Parameter {
        std::optional<std::string> text;
        Parameter() = default;
        Parameter(std::nullptr_t) {}
        Parameter(const char* s) : text(s ? std::optional<std::string>(s) : std::nullopt) {}
        Parameter(std::string s) : text(std::move(s)) {}
        Parameter(double number);
        template <class I, class = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
        Parameter(I number) : text(std::to_string(number)) {}
        Parameter(bool b) : text(b ? "True" : "False") {}
    };
    using Parameters = std::vector<Parameter>;

    static constexpr const char* ADSRemote = "/promo";
    static constexpr const char* PreEvent = "/event_pre";
    static constexpr const char* CustomEvent = "/event_custom";
    static constexpr const char* dataFmt = "{0,-30}";
    static constexpr const char* prefix = "GMT";
    static constexpr std::int64_t DEFAULT_SESSION_INTERUPTION_THRESHOLD = 60;

    // The two base addresses, from the analytics settings.
    static std::string mDebugURL();
    static std::string mReleaseURL();
    // Seconds of absence after which a resume starts a new session; a setting of the run.
    static std::int64_t& SESSION_INTERUPTION_THRESHOLD();

    std::string mAppId;
    std::string mAppKey;
    std::string URL;
    DateTime sessionStartTime;

    KXStatHelper();

    // The run's tracker: made on a new object "KXStatHelper" when there is none.
    static KXStatHelper* Instance();
    // The run's tracker, made as a T on a new object "KXStatHelper:<T>" when there is none.
    template <class T>
    static KXStatHelper* CreateInstance() {
        if (KXStatHelper* live = Current()) return live;
        T* made = engine::SceneObject::Create("KXStatHelper:" + core::SimpleTypeName<T>())->template AddComponent<T>();
        Remember(made);
        return made;
    }
    // The run's tracker when it is a T, else none.
    template <class T>
    static T* GetSubInstance() {
        return dynamic_cast<T*>(Current());
    }

    void InitQV(const std::string& appId, const std::string& appKey);
    void SetUrl(bool isTest);
    void Track(const std::string& name, const Parameters& parameters = {});
    void TrackPreEvent(const std::string& name, const Parameters& parameters = {});
    void UpdateSessionIndex();
    void TrackSessionRecord2();

    static long long ConvertToUnixTimestamp(DateTime dateTime);
    static DateTime ConvertFromUnixTimestamp(double seconds);
    // True when the local dates of the two moments differ in year, month or day.
    static bool CheckDateChange(DateTime a, DateTime b);

    // Overridable steps, in the order of their slots.
    virtual void InitQV();
    virtual void TrackADS(ADSActionType actionType, ADSShowType adsType, const std::string& adSource,
                          const std::string& pictureID, const std::string& videoId, const std::string& adLocation);
    // The key used is always mAppKey; onSucceeded reports a post that went through.
    virtual void DoPost(const std::string& url, const std::string& appkey, const std::string& json, Callback onFailed,
                        Callback onSucceeded = nullptr);
    virtual KXStateData_ADSData ParseADSData(ADSActionType actionType, ADSShowType adsType, const std::string& adSource,
                                             const std::string& pictureID, const std::string& videoId,
                                             const std::string& adLocation);
    virtual void TrackInstall() {}
    virtual void TrackLaunch() {}
    virtual void TrackActive() {}
    virtual void TrackSessionIn() {}
    virtual void TrackSessionOut() {}
    virtual void TrackPaurchase(const std::string& currency, double purchaseCost, const std::string& purchaseItemId,
                                const Parameters& parameters = {});
    virtual void TrackEnter_Product_Details_Page(const Parameters& parameters = {});
    virtual KXStateData_BaseData ParseData(const std::string& actionType, const std::string& name,
                                           const Parameters& parameters);
    void OnApplicationPause(bool paused) override;
    virtual void TrackDaySpanActive();
    virtual void SetServerURL();
    virtual void OnTickBySecond();
    virtual void ResendTrackQVEvent(const KXStatFailedMsgEntity& entity);
    virtual void TrackQVEvent(const KXStateData_BaseData& record);
    virtual void TrackQVEvent(const std::string& actionType, const std::string& name, const Parameters& parameters);
    virtual std::string GetConfVersion();
    virtual std::string GetDeviceType();
    virtual std::string GetChannel();
    virtual std::string GetDeviceModel();
    virtual int GetSessionFlag();
    virtual std::string GetActionSource(const std::string& actionType);
    virtual std::string GetOsVersion();
    virtual std::string GetLocalTime();
    virtual int GetLevel();
    virtual std::string GetLocalTimeZone();
    virtual std::string GetCountry();
    virtual std::string GetCity();
    virtual std::string ParseJson(const KXStateData_BaseData* record);
    virtual std::string ParseJson(const KXStateData_ADSData* record);
    virtual std::string GetIPAddress();

    // The zone text of an offset from UTC: "GMT+08:00" and 22 spaces, "GMT-05:00" and 21, "GMT+05:30:00" and 22.
    static std::string ZoneText(std::chrono::seconds offset);
    // The version text without its dots, filled with "0" to at least four characters.
    static std::string VersionDigits(const std::string& version);

    void Awake() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void Bind(engine::lua::ClassBuilder<KXStatHelper>& c);

protected:
    static KXStatHelper* Current();
    static void Remember(KXStatHelper* tracker);
    // The failure callback of a first post: the record goes into the failed store.
    static Callback StoreOnFailure(std::string url, std::string json, KXStatDataType kind);
    // Posts a stored entity's body to its address, settling it in the store by the outcome.
    void ResendEntity(const KXStatFailedMsgEntity& entity);

private:
    bool m_tickStarted = false;
};

} // namespace TAVROSTAT
