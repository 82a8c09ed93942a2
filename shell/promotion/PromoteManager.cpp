/*
 * Keeps the promotion data supplied by running one endless routine that requests the entry list
 * and interstitials and sends the stored reports. Init starts that routine through DoInit; each
 * answer goes to its On...Answer method, which fills the shared lists and starts the picture or
 * video caching. The report log is set up in Start and saved on pause and on destruction. Request
 * bodies are built from device facts read through the native bridge and the text table.
 */
#include "shell/promotion/PromoteManager.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/JSONObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WallClock.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/promotion/C.h"
#include "shell/promotion/Requests.h"
#include "startup/devtools/RuntimeDebug.h"

namespace MoreGame {

// ---------------------------------------------------------------- logging

void PromoteManager::Log(const std::string& text, const engine::Object* context) {
    // All the log methods share this one switch, which the runtime command made in DoInit can turn
    // on and off.
    if (isPromoteLogEnabled) engine::Log::Info(LOG_PREFIX + text, context);
}

void PromoteManager::LogWarning(const std::string& text, const engine::Object* context) {
    if (isPromoteLogEnabled) engine::Log::Warning(LOG_PREFIX + text, context);
}

void PromoteManager::LogError(const std::string& text, const engine::Object* context) {
    if (isPromoteLogEnabled) engine::Log::Error(LOG_PREFIX + text, context);
}

void PromoteManager::LogError(const std::exception& error, const engine::Object*) {
    if (isPromoteLogEnabled) engine::Log::Exception(error.what());
}

// ---------------------------------------------------------------- life cycle

void PromoteManager::Init() {
    ComponentSingleton<PromoteManager>::Init();
    DoInit();
}

void PromoteManager::DoInit() {
    // A repeated call must not start a second service loop, which would double the requests and
    // reports.
    if (isInited) return;
    StartRoutine(ServiceLoop());
    isInited = true;
    using P = CommandPosEnum;
    RuntimeDebug::CreateRuntimeCommand(LOG_SWITCH_NAME, {P::RightTop, P::LeftBottom, P::RightTop, P::LeftBottom, P::Top},
                                       [](bool on) { isPromoteLogEnabled = on; });
}

void PromoteManager::Start() { InitReportLog(); }

void PromoteManager::OnApplicationPause(bool paused) {
    // A mobile system may end a paused app without any further call, so the log is saved here and
    // not just on destruction.
    if (paused) SaveReportLog();
}

void PromoteManager::DestroyStep() {
    // Guards against a second pass, which would save the report log after it had been cleared.
    if (m_destroyStepDone) return;
    m_destroyStepDone = true;
    SaveDict();
    // Saving has to come before the clear on the next line, or the entries would be lost.
    SaveReportLog();
    mReportLog().clear();
    isInited = false;
}

void PromoteManager::OnDestroy() {
    DestroyStep();
    ComponentSingleton<PromoteManager>::OnDestroy();
}

engine::AudioSource* PromoteManager::mAudioSource() {
    // The source is looked up on first use, and again if the remembered one has been destroyed.
    // One already on the object is preferred to adding another.
    if (!_audioSource.Get()) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        _audioSource = source ? source : gameObject()->AddComponent<engine::AudioSource>();
    }
    return _audioSource.Get();
}

// ---------------------------------------------------------------- service loop

engine::Routine PromoteManager::ServiceLoop() {
    InitDict();
    for (;;) {
        // Asked again in each pass until the server gives a final answer, then skipped for the
        // rest of the loop.
        if (!isMoreGameEntryDataFetchFinished) {
            // Children are made before they are awaited: no temporaries live across the suspension.
            engine::Routine entries = Requests::RequestInfo<MoreGameEntryDataResponseModel>(
                C::AD_ICON_ENTRY_URL, EntryRequestBody(),
                [this](Requests::RequestPtr, MoreGameEntryDataResponseModel answer) { OnEntryAnswer(answer); });
            co_await std::move(entries);
        }
        // At most one interstitial is requested per pass, so an empty list fills up one entry at a
        // time, with a wait in between.
        if (mInterstitialData.size() < INTERSTITIALS_AHEAD) {
            // Kept in a variable and copied into the callback, so that a failure can be logged
            // together with the body that was sent.
            std::string body = InterstitialRequestBody();
            engine::Routine interstitial = Requests::RequestInfo(
                C::AD_URL_INTERSITIAL, body,
                [this, body](Requests::RequestPtr, JSONObject answer) { OnInterstitialAnswer(answer, body); });
            co_await std::move(interstitial);
        }
        // The wait sits between requests and reports: the first requests go out at once, the first
        // reports one cycle later.
        co_await engine::WaitForSeconds{CYCLE_SECONDS};
        engine::Routine reports = SendReports();
        co_await std::move(reports);
    }
}

std::string PromoteManager::EntryRequestBody() const {
    MoreGameEntryDataRequestModel body;
    body.channel = channel();
    body.appId = appId();
    body.language = isChinese() ? "CN" : "EN";
    return engine::serial::ToText(body);
}

std::string PromoteManager::InterstitialRequestBody() const {
    InterstitialRequestModel body;
    body.appId = appId();
    body.channel = channel();
    body.deviceType = C::DEVICE_TYPE;
    // Only a screen wider than it is high counts as "LAND"; a square one gives "PORT".
    body.landOrPort = engine::Screen::width() > engine::Screen::height() ? "LAND" : "PORT";
    body.language = isChinese() ? "CN" : "EN";
    body.udid = udid();
    body.launchTime = launchTime();
    return engine::serial::ToText(body);
}

void PromoteManager::OnEntryAnswer(const MoreGameEntryDataResponseModel& answer) {
    // An act of 1 brings the list and 0 means the feature is turned off; both end the requests.
    // Any other value leaves the flag unset, so the next pass asks again.
    if (answer.act == 1) {
        isMoreGameEntryDataFetchFinished = true;
        // Stored before the preload starts and the event fires, so that listeners find the list
        // already filled.
        mMoreGameEntryDataList = answer.data.appInfo;
        StartRoutine(PreloadImages());
        OnMoreGameEntryDataFinished.Invoke(true);
    } else if (answer.act == 0) {
        isMoreGameEntryDataFetchFinished = true;
        Log("Server disable moregame");
        OnMoreGameEntryDataFinished.Invoke(false);
    }
}

void PromoteManager::OnInterstitialAnswer(const JSONObject& answer, const std::string& body) {
    if (answer.GetInt("act") == 0) {
        LogError(C::AD_URL_INTERSITIAL + "\n" + body + "\n-> Get Interstitial Failed " + answer.GetString("msg"));
        return;
    }
    std::shared_ptr<JSONObject> data = answer.GetJSONObject("data");
    auto item = std::make_shared<InterstitialDataModel>();
    item->appLink = data->GetString("appLink");
    item->appName = data->GetString("appName");
    item->appId = data->GetString("appId");
    item->materialType = data->GetString("materialType");
    // The icon may be left out of an answer, so its presence is tested and an empty text stands in
    // for it.
    item->icon = data->HasKey("icon") ? data->GetString("icon") : "";
    item->linkType = data->GetString("linkType");
    item->appLaunchUrl = data->GetString("appLaunchUrl");
    item->videoJumpDelay = data->GetFloat("videoJumpDelay");
    item->isVideoSkip = data->GetBool("isVideoSkip");
    // The material type decides which record is filled: "pic" takes one picture, "vid" four texts.
    // For any other type neither is assigned, yet the item is still queued.
    if (item->materialType == "pic") {
        std::shared_ptr<JSONObject> materials = data->GetJSONObject("materials");
        item->materialsPic = PicMaterialModel{materials->GetString("pic")};
    } else if (item->materialType == "vid") {
        std::shared_ptr<JSONObject> materials = data->GetJSONObject("materials");
        item->materialsVid = VidMaterialModel{materials->GetString("vid"), materials->GetString("name"),
                                              materials->GetString("pic"), materials->GetString("desc")};
    }
    // Queued before the video is cached, so the item counts towards the stock straight away.
    mInterstitialData.push_back(item);
    if (item->IsVideo()) CacheVideo(*item);
}

// ---------------------------------------------------------------- device facts

bool PromoteManager::isChinese() const { return I18N::isChinese(); }
std::string PromoteManager::channel() const { return ZNUtils::GetChannelName(); }
std::string PromoteManager::appId() const { return ZNUtils::GetAppBundleID(); }
std::string PromoteManager::udid() const { return ZNUtils::GetDeviceUID(); }
std::string PromoteManager::version() const { return ZNUtils::GetThisAppVerName(); }

std::string PromoteManager::launchTime() const {
    // Computed once and kept: the wall clock can be adjusted during a run, and a fresh calculation
    // could then give another start time.
    if (!m_launchTime.empty()) return m_launchTime;
    // The local clock's reading taken as if it were UTC, so the count carries no zone conversion.
    double localMs = static_cast<double>(engine::WallClock::UtcNow().time_since_epoch().count()) +
                     static_cast<double>(engine::WallClock::UtcOffsetNow().count()) * 1000.0;
    // Current local milliseconds less the time since startup. One hour ahead of UTC, a UTC count
    // of 1000000 becomes 4600000; after 100 seconds of running, the result is 4500000.
    double started = localMs - engine::Time::realtimeSinceStartupAsDouble() * 1000.0;
    char text[64];
    // Fifteen significant digits hold a present-day millisecond count of 13 digits without an
    // exponent and leave up to two decimals.
    std::snprintf(text, sizeof text, "%.15g", started);
    m_launchTime = text;
    return m_launchTime;
}

std::int32_t PromoteManager::sessionId() {
    // Drawn on first use and then fixed for this manager, so later calls do not count up again.
    if (_sessionId > 0) return _sessionId;
    int stored = engine::PlayerPrefs::GetInt(SESSION_KEY, -1);
    // A stored -1 means no session yet and gives 1; otherwise a stored 7 gives 8. The new number
    // is written back at once, so the next run continues from it.
    _sessionId = stored == -1 ? 1 : stored + 1;
    engine::PlayerPrefs::SetInt(SESSION_KEY, _sessionId);
    engine::PlayerPrefs::Save();
    return _sessionId;
}

} // namespace MoreGame
