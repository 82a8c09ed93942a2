// Tracker two's start, bodies and posts.
#include "analytics/ombrelt/OmbreltHelper.h"

#include <cmath>

#include "analytics/AnalyticsSettings.h"
#include "analytics/abtest/TeshCSUtils.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/RequestSign.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/render/SystemInfo.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Json.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVRO {

namespace {

// The background handlers sit behind a shared pointer, so a script that holds them keeps them
// alive even after this state is gone.
struct HelperState {
    std::string appId;
    std::string appKey;
    engine::Ref<OmbreltHelper> instance;
    bool startLogin = false;
    std::shared_ptr<OmbreltHelper::BackgroundHandlers> background = std::make_shared<OmbreltHelper::BackgroundHandlers>();
};
HelperState& State() { return engine::RunState<HelperState>(); }

constexpr const char* NOT_STARTED_WARNING =
    "未正确初始化[OmbreltHelper],请在游戏启动调用OmbreltHelper.Init!此次操作将不做统计!";
constexpr const char* TOO_MANY_WARNING = "Ombrelt 统计参数不能超过8个!此次操作将不做统计!";

// Returns the text as a JSON string with its quotes and escapes, so callers add none. Bytes that
// are not valid UTF-8 are replaced; the default handler would throw on them.
std::string Quoted(const std::string& text) {
    return engine::Json(text).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::string Hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

} // namespace

std::string OmbreltHelper::QV_URL() { return AnalyticsSettings::Get().analyticsServer + "/track.do"; }
std::string& OmbreltHelper::AppID() { return State().appId; }
std::string& OmbreltHelper::AppKey() { return State().appKey; }
OmbreltHelper* OmbreltHelper::Instance() { return State().instance.Get(); }
bool& OmbreltHelper::sIsStartLogin() { return State().startLogin; }
void OmbreltHelper::SetInstance(OmbreltHelper* helper) { State().instance = helper; }
OmbreltHelper::OnShouldSendBackgroundQVCallback& OmbreltHelper::OnShouldSendBackgroundQV() {
    return State().background->handlers;
}
std::shared_ptr<OmbreltHelper::BackgroundHandlers> OmbreltHelper::SharedBackgroundHandlers() {
    return State().background;
}

OmbreltHelper::OmbreltHelper() : sessionStartTime(engine::WallClock::UtcNow()) {}

int OmbreltHelper::Level() { return engine::PlayerPrefs::GetInt(LEVEL_KEY, 0); }
void OmbreltHelper::SetLevel(int level) {
    engine::PlayerPrefs::SetInt(LEVEL_KEY, level);
    engine::PlayerPrefs::Save();
}

// The order matters on a first launch: AddComponent wakes the helper, which tracks the install
// event before it returns. Tracker one must be started by then, since events are mirrored into it,
// and the id and key must be set, since the body and its signature use them. A later call replaces
// the id and key but keeps a live component.
void OmbreltHelper::Init(const std::string& appId, const std::string& appKey) {
    const std::string packageId = AnalyticsSettings::Get().packageId;
    TAVROSTAT::KXStatHelper::Instance()->InitQV(packageId, packageId);
    AppID() = appId;
    AppKey() = appKey;
    if (!Instance()) {
        engine::SceneObject* host = engine::SceneObject::Create(OBJECT_NAME);
        engine::SceneObject::DontDestroyOnLoad(host);
        host->AddComponent<OmbreltHelper>(); // wakes up now
    }
    OmbreltHelper* self = Instance();
    engine::Ref<OmbreltHelper> ref(self);
    // The callback holds a Ref and not a bare pointer because the helper may be gone when the
    // queue calls it. The entry is then settled as failed, so it does not stay open.
    QVBrokenNetworkLog::Init(self->transform(), [ref](const QVBrokenNetworkLog::Entry& entry) {
        if (OmbreltHelper* helper = ref.Get()) helper->ResendQueued(entry);
        else QVBrokenNetworkLog::Settle(entry, QVBrokenNetworkLog::Outcome::Failed);
    });
    if (engine::Application::isDebugBuild()) Track(QV_EVENT_DAMN_IT);
}

// The first helper to wake claims the instance, and a second one does nothing, so there is no
// double tick or install event. The claim comes before WakeUp because Track finds the helper
// through Instance.
void OmbreltHelper::Awake() {
    if (!Instance()) State().instance = this;
    if (Instance() == this) WakeUp();
}

void OmbreltHelper::WakeUp() {
    if (engine::PlayerPrefs::GetInt(INSTALL_KEY, 0) == 0) {
        TeshCSUtils::SetInstallABConfVersion();
        AbTest::InstallInit();
        // The flag is saved before the events are tracked, so a kill during tracking does not
        // count the install twice on the next launch.
        engine::PlayerPrefs::SetInt(INSTALL_KEY, 1);
        engine::PlayerPrefs::Save();
        Track(QV_EVENT_INSTALL, {ZNUtils::GetFerroltBIStyleDeviceType(), ZNUtils::GetDeviceOSFullname(), 0,
                                 engine::WallClock::StandardNameNow()});
        TrackDeviceInfo();
    }
    AbTest::LoginInit();
    // The text must match the name tested in OnMessage, which turns it into the call. The first
    // tick comes after one second.
    InvokeRepeating("OnTickBySecond", 1.0f, 1.0f);
}

bool OmbreltHelper::OnMessage(const std::string& method, const std::any& argument) {
    if (method == "OnTickBySecond") {
        OnTickBySecond();
        return true;
    }
    return Component::OnMessage(method, argument);
}

void OmbreltHelper::Track(const std::string& name, const Parameters& parameters) {
    OmbreltHelper* helper = Instance();
    if (!helper) {
        engine::Log::Warning(NOT_STARTED_WARNING);
        return;
    }
    // Eight parameters pass, while nine drop the whole event. The test comes before the mirroring,
    // so tracker one does not get it either.
    if (parameters.size() > MAX_PARAMETERS) {
        engine::Log::Warning(TOO_MANY_WARNING);
        return;
    }
    helper->TrackQVEvent(name, parameters);
}

// The table is indexed by the values of ADS_FAILED, so the two must stay in step. For example, 0
// gives an empty text, 4 gives "Timeout", and a number outside the table, such as 6 or -1, goes as
// its own digits.
std::string OmbreltHelper::FailureName(int failed) {
    static constexpr const char* NAMES[] = {"", "NetworkNotReachable", "NotReady", "UserCancel", "Timeout", "Cooldown"};
    if (failed >= 0 && failed < static_cast<int>(std::size(NAMES))) return NAMES[failed];
    return std::to_string(failed);
}

void OmbreltHelper::TrackADS(int actionID, int originID, int failed) {
    const engine::NetworkReachability reach = engine::Network::Reachability();
    const char* network = reach == engine::NetworkReachability::ReachableViaLocalAreaNetwork   ? "ReachableViaLocalAreaNetwork"
                          : reach == engine::NetworkReachability::ReachableViaCarrierDataNetwork ? "ReachableViaCarrierDataNetwork"
                                                                                                 : "NotReachable";
    Track(QV_EVENT_ADS, {actionID, originID, FailureName(failed), network});
}

void OmbreltHelper::TriggerAppStartEvent() {
    engine::Log::Info("---------->>>>>TriggerAppStartEvent");
    // Set before the pause handler is called, so the handler already sees it. Without a helper
    // only the flag changes.
    sIsStartLogin() = true;
    if (OmbreltHelper* helper = Instance()) helper->OnApplicationPause(false);
}

std::string OmbreltHelper::ConfVersion() {
    std::string digits;
    for (char c : engine::Application::version())
        if (c != '.') digits += c;
    if (digits.size() < 4) {
        digits.append(3 - digits.size(), '0');
        digits += TeshCSUtils::GetABConfVersionEndNumString();
    }
    // The member is a JSON number: a version that is not all digits is sent as 0.
    if (digits.find_first_not_of("0123456789") != std::string::npos) return "0";
    // JSON numbers may not start with zeros, so "0125" goes as "125", and a text of zeros alone as
    // "0".
    const auto nonZero = digits.find_first_not_of('0');
    return nonZero == std::string::npos ? "0" : digits.substr(nonZero);
}

// The text is put together by hand, which fixes the order of the members. ConfVersion and the
// level go in unquoted and must therefore be valid numbers, while the time is a quoted string.
std::string OmbreltHelper::BuildBody(const std::string& name, const Parameters& parameters) {
    const long long ms = engine::WallClock::UtcNow().time_since_epoch().count();
    // The count is taken as milliseconds and rounded to the nearest second: 1499 gives 1 and 1500
    // gives 2.
    const long long seconds = static_cast<long long>(std::llround(static_cast<double>(ms) / 1000.0));
    std::string body = "{\"app\":" + Quoted(AppID()) + ",\"client\":\"Android\",\"uid\":" +
                       Quoted(ZNUtils::GetDeviceUID()) + ",\"ver\":" + Quoted(engine::Application::version()) +
                       ",\"confVersion\":" + ConfVersion() + ",\"fbid\":null,\"events\":[{\"action\":" + Quoted(name) +
                       ",\"level\":" + std::to_string(Level()) + ",\"time\":\"" + std::to_string(seconds) + "\"";
    // Names start at v1. A parameter without text is sent as an empty string and not skipped, so
    // those after it keep their numbers.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        body += ",\"v" + std::to_string(i + 1) + "\":" + Quoted(parameters[i].text.value_or(""));
    body += "}]}";
    return body;
}

engine::HttpHeaders OmbreltHelper::ToHeader(const std::string& body) {
    engine::HttpHeaders headers;
    headers.Set("Content-Type", "application/json");
    // Signs with the key set at this moment, so a body that waited in the queue is signed anew
    // when it is resent.
    headers.Set(RequestSign::HEADER_NAME, RequestSign::GetSignValue(body, AppKey(), TextEncoding::UTF8));
    headers.Set("Access-Control-Allow-Credentials", "true");
    headers.Set("Access-Control-Allow-Headers", "Accept, Content-Type, X-Access-Token, X-Application-Name, X-Request-Sent-Time");
    headers.Set("Access-Control-Allow-Methods", "POST");
    headers.Set("Access-Control-Allow-Origin", "*");
    return headers;
}

void OmbreltHelper::TrackQVEvent(const std::string& name, const Parameters& parameters) {
    // Mirrored before the network test, so tracker one receives the event while offline too.
    TAVROSTAT::KXStatHelper::Instance()->Track(name, parameters);
    // Built before the network test, so a queued body keeps the time and level of the event, not
    // those of its resend.
    const std::string body = BuildBody(name, parameters);
    if (engine::Network::Reachability() == engine::NetworkReachability::NotReachable) {
        QVBrokenNetworkLog::AddNewLog(body);
        return;
    }
    engine::Log::Info("<color=#00FF00>TRACK-QV-EVENT:</color> <color=#F020F0>" + name + "</color>\n" + body);
    StartRoutine(Post(body, ToHeader(body), std::nullopt));
}

void OmbreltHelper::ResendTrackQVEvent(const std::string& body) {
    engine::Log::Info("<color=#00FF00>RESEND-TRACK-QV-EVENT:</color>\n" + body);
    StartRoutine(Post(body, ToHeader(body), std::nullopt));
}

// Posts with the headers as given and does not sign again, so they must belong to these bytes.
void OmbreltHelper::ResendTrackQVEvent(const std::string& bytes, const engine::HttpHeaders& headers) {
    engine::Log::Info("<color=#00FF00>RESENDFAILED-TRACK-QV-EVENT:</color>");
    StartRoutine(Post(bytes, headers, std::nullopt));
}

// Hands the entry itself to Post, so the outcome settles that entry; without it a failure would be
// added to the queue as a second copy.
void OmbreltHelper::ResendQueued(const QVBrokenNetworkLog::Entry& entry) {
    engine::Log::Info("<color=#00FF00>RESEND-TRACK-QV-EVENT:</color>\n" + entry.body);
    StartRoutine(Post(entry.body, ToHeader(entry.body), entry));
}

// Each way out settles a queued entry once: delivered on success, dropped on status 400, failed on
// other errors. A post that did not come from the queue enters it only on failure, together with
// its response code. The parameters are values because they must survive the wait.
engine::Routine OmbreltHelper::Post(std::string bytes, engine::HttpHeaders headers,
                                    std::optional<QVBrokenNetworkLog::Entry> queued) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Post(QV_URL(), bytes, headers);
    request->timeout = AnalyticsSettings::Get().postTimeoutSeconds;
    request->SendWebRequest();
    co_await request;
    if (request->result != engine::WebRequestResult::Success) {
        engine::Log::Info("QV error is :" + request->error);
        // The server refused the body itself: posting it again cannot help.
        const bool refused = request->responseCode == 400;
        if (queued) {
            QVBrokenNetworkLog::Settle(*queued, refused ? QVBrokenNetworkLog::Outcome::Dropped
                                                        : QVBrokenNetworkLog::Outcome::Failed);
        } else {
            QVBrokenNetworkLog::AddFailedPost(bytes, request->responseCode);
        }
        co_return;
    }
    engine::Log::Info("QV request successed " + std::to_string(request->responseCode));
    if (queued) QVBrokenNetworkLog::Settle(*queued, QVBrokenNetworkLog::Outcome::Delivered);
}

// Walks the format numbers up to and including the last one, skipping unsupported ones and joining
// neighbours into runs.
std::string OmbreltHelper::TextureFormatRuns(const engine::SystemInfo& info) {
    std::string out;
    int format = 0;
    while (format <= info.lastTextureFormat) {
        if (!info.SupportsTextureFormat(format)) {
            ++format;
            continue;
        }
        const int first = format;
        while (format <= info.lastTextureFormat && info.SupportsTextureFormat(format)) ++format;
        const int length = format - first;
        if (!out.empty()) out += "|";
        out += Hex(static_cast<unsigned>(first));
        // The second number is the length of the run, not its end, and both are in hexadecimal.
        // Formats 3, 4 and 10 to 21 give "3-2|A-C", since the second run starts at 10 and is 12
        // long. A run of one has no length part.
        if (length >= 2) out += "-" + Hex(static_cast<unsigned>(length));
    }
    return out;
}

// This event uses the full eight parameters, which is why the last one packs three values, as in
// "4096|50|ARM64". A ninth would make Track drop the event.
void OmbreltHelper::TrackDeviceInfo() {
    const engine::SystemInfo& info = engine::SystemInfo::Of();
    Track(QV_EVENT_DEVICEINFO,
          {info.deviceModel, info.operatingSystem, info.systemMemorySize, info.graphicsDeviceName,
           info.graphicsMemorySize, info.graphicsDeviceType, TextureFormatRuns(info),
           std::to_string(info.maxTextureSize) + "|" + std::to_string(info.graphicsShaderLevel) + "|" +
               info.processorType});
}

} // namespace TAVRO
