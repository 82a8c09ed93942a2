#pragma once
// Tracker two: sends each tracked event as one signed JSON body to the analytics server's "/track.do", owns
// the app's session and day events (install, device info, login, background, session record, the midnight
// rollover) and queues what it cannot post (QVBrokenNetworkLog). Every event is first mirrored into tracker
// one as a custom event. The entry points are static and called by the shell's scripts; the rest runs from
// the component's tick and pause handler. Its state is state of the run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/kxstat/KXStatHelper.h"
#include "analytics/ombrelt/QVBrokenNetworkLog.h"
#include "engine/lua/BindFwd.h"
#include "engine/net/HttpHeaders.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Component.h"

namespace engine {
class SystemInfo;
}

namespace TAVRO {

class OmbreltHelper : public engine::Component {
public:
    using DateTime = engine::WallClock::TimePoint;
    using Parameter = TAVROSTAT::KXStatHelper::Parameter;
    using Parameters = TAVROSTAT::KXStatHelper::Parameters;
    using OnShouldSendBackgroundQVCallback = engine::Event<>;

    enum class ADS_FAILED { None = 0, NetworkNotReachable = 1, NotReady = 2, UserCancel = 3, Timeout = 4, Cooldown = 5 };

    static constexpr const char* QV_EVENT_DAMN_IT = "damnit";
    static constexpr const char* QV_EVENT_INSTALL = "install";
    static constexpr const char* QV_EVENT_DEVICEINFO = "deviceinfo";
    static constexpr const char* QV_EVENT_LOGIN = "login";
    static constexpr const char* QV_EVENT_LEVELSTART = "levelStart";
    static constexpr const char* QV_EVENT_LEVELEND = "levelEnd";
    static constexpr const char* QV_EVENT_BACKGROUND = "background";
    static constexpr const char* QV_EVENT_ADS = "ads";
    static constexpr const char* QV_EVENT_SKINS = "skins";
    static constexpr const char* QV_EVENT_MISSION = "mission";
    static constexpr const char* QV_EVENT_MISSIONSKIP = "missionSkip";
    static constexpr const char* QV_EVENT_SESSION = "sessionRecord";
    static constexpr const char* SESSION_START_KEY = "SessionStart";
    static constexpr const char* SESSION_END_KEY = "SessionEnd";
    static constexpr const char* SESSION_TIME_KEY = "SessionTime";
    static constexpr const char* SESSION_INDEX_KEY = "SessionIndex";
    static constexpr const char* SESSION_OVER_KEY = "SessionOver";
    static constexpr const char* LEVEL_KEY = "QV_LEVEL";
    static constexpr const char* INSTALL_KEY = "_QV_INSTALL";
    static constexpr const char* DOWNLOADED_GAMES_KEY = "DownloadedGamesCount";
    static constexpr const char* OBJECT_NAME = "__Ombrelt__Helper__";
    static constexpr const char* BACKGROUND_REPLACING_GAME = "Spookvale";
    static constexpr std::int64_t SESSION_INTERUPTION_THRESHOLD = 60;
    static constexpr std::size_t MAX_PARAMETERS = 8;

    // The analytics server's address (a setting) followed by "/track.do".
    static std::string QV_URL();
    static std::string& AppID();
    static std::string& AppKey();
    static OmbreltHelper* Instance();
    static void SetInstance(OmbreltHelper* helper);
    static bool& sIsStartLogin();
    static OnShouldSendBackgroundQVCallback& OnShouldSendBackgroundQV();
    // The handlers in an object scripts share with the run.
    struct BackgroundHandlers {
        OnShouldSendBackgroundQVCallback handlers;
    };
    static std::shared_ptr<BackgroundHandlers> SharedBackgroundHandlers();

    DateTime sessionStartTime;

    OmbreltHelper();

    static void Init(const std::string& appId, const std::string& appKey);
    static void Track(const std::string& name, const Parameters& parameters = {});
    static void TrackADS(int actionID, int originID, int failed);
    static void TriggerAppStartEvent();
    static bool IsOmbreltEnabled() { return true; }
    static int Level();
    static void SetLevel(int level);

    double GetOnlineTime() const;
    void TrackQVEvent(const std::string& name, const Parameters& parameters);
    void TrackDeviceInfo();
    void UpdateSessionIndex();
    void TrackSessionRecord2();
    void ResendTrackQVEvent(const std::string& body);
    void ResendTrackQVEvent(const std::string& bytes, const engine::HttpHeaders& headers);
    int GetLoginStyle() const;
    int GetNetworkStyle() const;
    std::string GetIpAddress() const;
    void OnApplicationPause(bool paused) override;
    void OnTickBySecond();

    // The body of one event (members in the order the server reads them).
    static std::string BuildBody(const std::string& name, const Parameters& parameters);
    // The version's digits filled to four, the last filler being the A/B digit.
    static std::string ConfVersion();
    // "Content-Type" and "sign" (the body's UTF-8 text followed by AppKey), then the cross-origin headers.
    static engine::HttpHeaders ToHeader(const std::string& body);
    // Supported texture-format numbers as runs: "1-5|7".
    static std::string TextureFormatRuns(const engine::SystemInfo& info);
    static std::string FailureName(int failed);

    void Awake() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    static void Bind(engine::lua::ClassBuilder<OmbreltHelper>& c);

private:
    void WakeUp();
    void SendBackground(bool withGames);
    void SendLogin();
    // Settles a queued body by the outcome of its post, when it came from the queue.
    engine::Routine Post(std::string bytes, engine::HttpHeaders headers, std::optional<QVBrokenNetworkLog::Entry> queued);
    void ResendQueued(const QVBrokenNetworkLog::Entry& entry);
};

} // namespace TAVRO
