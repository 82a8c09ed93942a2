// Tracker one's start, records and posts.
#include "analytics/kxstat/KXStatHelper.h"

#include <charconv>

#include "analytics/AnalyticsSettings.h"
#include "analytics/kxstat/KXStatCache.h"
#include "analytics/kxstat/KXStatLog.h"
#include "analytics/kxstat/KXStatNetWork.h"
#include "core/bridge/ZNUtils.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/serial/FieldSerializer.h"

namespace TAVROSTAT {

namespace {

// Both values belong to the run rather than to one tracker object, so a changed threshold outlives
// a tracker that is destroyed and made again.
struct TrackerState {
    engine::Ref<KXStatHelper> instance;
    std::int64_t threshold = KXStatHelper::DEFAULT_SESSION_INTERUPTION_THRESHOLD;
};
TrackerState& State() { return engine::RunState<TrackerState>(); }

constexpr const char* TRACK_LINE = "<color=#00FF00>KXStat-TRACK-EVENT:</color> <color=#F020F0>";
constexpr const char* RESEND_LINE = "<color=#00FF00>KXStat-RESEND-TRACK-EVENT:</color>\n";

void DebugLog(const std::string& text) {
    if (engine::Application::isDebugBuild()) engine::Log::Info(text);
}

// Parameters 1 to 8 as text, "" for a missing or null one; more are ignored.
void FillParameters(KXStateData_BaseData& r, const KXStatHelper::Parameters& parameters) {
    // Position decides the field: three parameters fill v1 to v3 and the loop stops there, leaving
    // v4 to v8 as the record was built.
    std::string* slots[] = {&r.v1, &r.v2, &r.v3, &r.v4, &r.v5, &r.v6, &r.v7, &r.v8};
    for (std::size_t i = 0; i < 8 && i < parameters.size(); ++i) *slots[i] = parameters[i].text.value_or("");
}

} // namespace

KXStatHelper::Parameter::Parameter(double number) {
    // The shortest text that reads back as the same number, as the scripts' numbers print.
    char buf[64];
    // With no format or precision given, 5.0 becomes "5" and 0.1 becomes "0.1". The shortest form
    // of a double fits well within 64 characters; a conversion error would give "".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    text = ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string KXStatHelper::mDebugURL() { return AnalyticsSettings::Get().trackingDebugURL; }
std::string KXStatHelper::mReleaseURL() { return AnalyticsSettings::Get().trackingReleaseURL; }
std::int64_t& KXStatHelper::SESSION_INTERUPTION_THRESHOLD() { return State().threshold; }

// A new tracker points at the debug address until InitQV or SetUrl changes it, so a record tracked
// before the start goes there.
KXStatHelper::KXStatHelper() : URL(mDebugURL()), sessionStartTime(engine::WallClock::UtcNow()) {}

KXStatHelper* KXStatHelper::Current() { return State().instance.Get(); }
void KXStatHelper::Remember(KXStatHelper* tracker) { State().instance = tracker; }

KXStatHelper* KXStatHelper::Instance() {
    if (KXStatHelper* live = Current()) return live;
    KXStatHelper* made = engine::SceneObject::Create("KXStatHelper")->AddComponent<KXStatHelper>();
    Remember(made);
    return made;
}

void KXStatHelper::Awake() {
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    // A second tracker that wakes while one is live does not replace it; calls through Instance
    // keep reaching the first.
    if (!Current()) Remember(this); // a tracker placed by a scene serves as the run's tracker
}

bool KXStatHelper::OnMessage(const std::string& method, const std::any& argument) {
    // The name must match the one InitQV gives to InvokeRepeating; anything else goes on to the
    // base component.
    if (method == "OnTickBySecond") {
        OnTickBySecond();
        return true;
    }
    return Component::OnMessage(method, argument);
}

void KXStatHelper::InitQV(const std::string& appId, const std::string& appKey) {
    // Both values go in before the start steps. mAppId is read when a record is built and mAppKey
    // when a post goes out, so a changed key also applies to resends of older records.
    mAppId = appId;
    mAppKey = appKey;
    InitQV();
}

void KXStatHelper::InitQV() {
    // This puts the release address back, so a SetUrl(true) made before the start is undone;
    // choose the test address afterwards.
    SetServerURL();
    KXStatNetWork::Instance()->Init(transform());
    // The store keeps the callback beyond this call, so it holds a Ref and checks it instead of a
    // bare pointer. When the tracker is gone, the entity is handed back as failed and is queued
    // again rather than staying in flight.
    engine::Ref<KXStatHelper> self(this);
    KXStatLog::Init(transform(), [self](const KXStatFailedMsgEntity& entity) {
        if (KXStatHelper* tracker = self.Get()) tracker->ResendTrackQVEvent(entity);
        else KXStatLog::ResendFailed(entity);
    });
    KXStatCache::Init();
    // One repeat per tracker: a second start must not tick twice a second.
    if (!m_tickStarted) {
        m_tickStarted = true;
        InvokeRepeating("OnTickBySecond", 1.0f, 1.0f);
    }
}

void KXStatHelper::SetUrl(bool isTest) { URL = isTest ? mDebugURL() : mReleaseURL(); }
void KXStatHelper::SetServerURL() { URL = mReleaseURL(); }

void KXStatHelper::Track(const std::string& name, const Parameters& parameters) {
    TrackQVEvent(ToText(ActionType::custom), name, parameters);
}

void KXStatHelper::TrackPreEvent(const std::string& name, const Parameters& parameters) {
    TrackQVEvent(name, name, parameters);
}

void KXStatHelper::TrackPaurchase(const std::string& currency, double purchaseCost, const std::string& purchaseItemId,
                                  const Parameters& parameters) {
    // The name is empty because ParseData uses it just for custom events. The three purchase
    // fields must be set before TrackQVEvent, which turns the record into text at once.
    KXStateData_BaseData record = ParseData(ToText(ActionType::purchase), "", parameters);
    record.currency = currency;
    record.purchaseCost = purchaseCost;
    record.purchaseItem = purchaseItemId;
    TrackQVEvent(record);
}

void KXStatHelper::TrackEnter_Product_Details_Page(const Parameters& parameters) {
    const std::string type = ToText(ActionType::enter_product_details_page);
    TrackQVEvent(type, type, parameters);
}

namespace {

// The fields both record kinds open with, asked of the tracker in this order.
template <class Record>
void FillDeviceFields(KXStatHelper& tracker, const std::string& appId, Record& r) {
    // The tracker's virtual getters are used, so a subclass that overrides GetChannel or
    // GetConfVersion changes event and ad records alike.
    r.udid = ZNUtils::GetDeviceUID();
    r.appId = appId;
    r.deviceType = tracker.GetDeviceType();
    r.channel = tracker.GetChannel();
    r.version = engine::Application::version();
    r.confVersion = tracker.GetConfVersion();
}

} // namespace

KXStateData_BaseData KXStatHelper::ParseData(const std::string& actionType, const std::string& name,
                                             const Parameters& parameters) {
    KXStateData_BaseData r;
    FillDeviceFields(*this, mAppId, r);
    r.actionType = actionType;
    r.actionSource = GetActionSource(actionType);
    r.deviceModel = GetDeviceModel();
    r.osVersion = GetOsVersion();
    r.sessionFlag = GetSessionFlag();
    // A predefined event is already named by actionType, so customEvent stays empty for it.
    r.customEvent = actionType == ToText(ActionType::custom) ? name : "";
    r.level = GetLevel();
    FillParameters(r, parameters);
    r.localTime = GetLocalTime();
    r.localTimeZone = GetLocalTimeZone();
    return r;
}

KXStateData_ADSData KXStatHelper::ParseADSData(ADSActionType actionType, ADSShowType adsType,
                                               const std::string& adSource, const std::string& pictureID,
                                               const std::string& videoId, const std::string& adLocation) {
    KXStateData_ADSData r;
    FillDeviceFields(*this, mAppId, r);
    r.actionType = ToText(actionType);
    r.adSource = adSource;
    r.adShowType = ToText(adsType);
    r.pictureId = pictureID;
    r.videoId = videoId;
    r.adLocation = adLocation;
    r.localTime = GetLocalTime();
    r.localTimeZone = GetLocalTimeZone();
    return r;
}

std::string KXStatHelper::ParseJson(const KXStateData_BaseData* record) {
    return record ? engine::serial::ToText(*record) : std::string();
}
std::string KXStatHelper::ParseJson(const KXStateData_ADSData* record) {
    return record ? engine::serial::ToText(*record) : std::string();
}

KXStatHelper::Callback KXStatHelper::StoreOnFailure(std::string url, std::string json, KXStatDataType kind) {
    // The callback owns its copies of address and body, since a failure can arrive after the
    // tracking call has returned. The entity leaves with id 0, and AddNewLog numbers it.
    return [url = std::move(url), json = std::move(json), kind] {
        KXStatFailedMsgEntity entity;
        entity.url = url;
        entity.json = json;
        entity.data_type = kind;
        KXStatLog::AddNewLog(std::move(entity));
    };
}

void KXStatHelper::TrackQVEvent(const std::string& actionType, const std::string& name, const Parameters& parameters) {
    TrackQVEvent(ParseData(actionType, name, parameters));
}

void KXStatHelper::TrackQVEvent(const KXStateData_BaseData& record) {
    // The full address is fixed here and stored with a failed record, so a later SetUrl does not
    // redirect its resend.
    const std::string url = URL + (record.actionType == ToText(ActionType::custom) ? CustomEvent : PreEvent);
    // The same text is posted, stored on failure and logged. A resend therefore carries the local
    // time and session number of the original event, not those of the resend.
    const std::string body = ParseJson(&record);
    DoPost(url, mAppKey, body, StoreOnFailure(url, body, KXStatDataType::BaseData));
    DebugLog(TRACK_LINE + record.actionType + ":" + record.customEvent + "</color>\n" + body);
}

void KXStatHelper::TrackADS(ADSActionType actionType, ADSShowType adsType, const std::string& adSource,
                            const std::string& pictureID, const std::string& videoId, const std::string& adLocation) {
    const KXStateData_ADSData record = ParseADSData(actionType, adsType, adSource, pictureID, videoId, adLocation);
    const std::string url = URL + ADSRemote;
    const std::string body = ParseJson(&record);
    DoPost(url, mAppKey, body, StoreOnFailure(url, body, KXStatDataType::ADSData));
    DebugLog(TRACK_LINE + record.actionType + ":" + record.adShowType + "</color>\n" + body);
}

void KXStatHelper::DoPost(const std::string& url, const std::string&, const std::string& json, Callback onFailed,
                          Callback onSucceeded) {
    KXStatNetWork::Instance()->DoPost(url, mAppKey, json, std::move(onFailed), std::move(onSucceeded));
}

void KXStatHelper::ResendEntity(const KXStatFailedMsgEntity& entity) {
    const std::string body = entity.json;
    // Both callbacks capture a copy of the entity, because the store matches it by id and a
    // failure also needs its round; the reference may no longer be valid when the post is settled.
    DoPost(
        entity.url, mAppKey, entity.json,
        [entity, body] {
            KXStatLog::ResendFailed(entity);
            DebugLog(std::string(RESEND_LINE) + "断网重发失败：" + body);
        },
        [entity] { KXStatLog::ResendSucceeded(entity); });
    DebugLog(RESEND_LINE + body);
}

// The store's resend callback arrives here. An override may post in another way, but it still has
// to settle the entity with KXStatLog.
void KXStatHelper::ResendTrackQVEvent(const KXStatFailedMsgEntity& entity) { ResendEntity(entity); }

} // namespace TAVROSTAT
