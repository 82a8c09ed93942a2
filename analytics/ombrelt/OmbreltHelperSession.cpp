// Tracker two's sessions: pause and resume, the session index and the midnight tick.
#include <charconv>

#include "analytics/ombrelt/OmbreltHelper.h"
#include "analytics/playtime/QVUtils.h"
#include "core/config/SettingReader.h"
#include "core/services/NetWorkUtils.h"
#include "engine/net/Network.h"
#include "engine/runtime/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVRO {

namespace {

using engine::PlayerPrefs;

// Both conditions must hold: the game is the one named in BACKGROUND_REPLACING_GAME and at least
// one handler is registered. With no settings asset the answer is false and the ordinary event
// goes out.
bool IsBackgroundReplaced() {
    SettingAsset* settings = SettingReader::Asset();
    return settings && settings->GameName == OmbreltHelper::BACKGROUND_REPLACING_GAME &&
           !OmbreltHelper::OnShouldSendBackgroundQV().Empty();
}

// A missing settings asset counts as an app with several games.
bool IsSingleGameApp() {
    SettingAsset* settings = SettingReader::Asset();
    return settings && settings->isSingleGameApp;
}

long long UnixNow() { return engine::WallClock::ToUnixSeconds(engine::WallClock::UtcNow()); }

// The settled play time of the shell goes out with the "background" event, then starts again from 0.
double MainAppPlaytime() {
    QVUtils* utils = QVUtils::Instance();
    return utils ? utils->mainappPlaytime : 0;
}

void ResetMainAppPlaytime() {
    if (QVUtils* utils = QVUtils::Instance()) utils->mainappPlaytime = 0;
}

// Call this before MainAppPlaytime: it moves the stretch still running into the total, which would
// otherwise lack the time since the last settling.
void SettlePlayTime() {
    if (QVUtils* utils = QVUtils::Instance()) utils->SettlePlayTime();
}

} // namespace

double OmbreltHelper::GetOnlineTime() const {
    return std::chrono::duration<double>(engine::WallClock::UtcNow() - sessionStartTime).count();
}

// 1 stands for a login while the start flag is set, 0 for later ones; the first resume clears the
// flag after its login is sent.
int OmbreltHelper::GetLoginStyle() const { return sIsStartLogin() ? 1 : 0; }

// 1 is a local network, 2 a carrier network, and 3 covers the rest, including no connection.
int OmbreltHelper::GetNetworkStyle() const {
    switch (engine::Network::Reachability()) {
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return 1;
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return 2;
    default:
        return 3;
    }
}

std::string OmbreltHelper::GetIpAddress() const {
    return NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4).value_or("");
}

// The event's values are positional: online seconds, then, with games, the downloaded game count
// and the shell's play time.
void OmbreltHelper::SendBackground(bool withGames) {
    if (withGames)
        Track(QV_EVENT_BACKGROUND,
              {GetOnlineTime(), PlayerPrefs::GetInt(DOWNLOADED_GAMES_KEY, 0), MainAppPlaytime()});
    else
        Track(QV_EVENT_BACKGROUND, {GetOnlineTime()});
}

// The four empty strings hold their places, so the address stays fifth, the login style sixth and
// the network style seventh.
void OmbreltHelper::SendLogin() {
    Track(QV_EVENT_LOGIN, {"", "", "", "", GetIpAddress(), GetLoginStyle(), GetNetworkStyle()});
}

// On a pause the play time is settled, sent and only then reset; a reset before the send would
// report 0. It is also reset when handlers replace the event.
void OmbreltHelper::OnApplicationPause(bool paused) {
    if (paused) {
        SettlePlayTime();
        if (IsBackgroundReplaced()) OnShouldSendBackgroundQV().Invoke();
        else SendBackground(true);
        ResetMainAppPlaytime();
        TrackSessionRecord2();
        return;
    }
    engine::Log::Info("OmbreltHelper: resume");
    // The login goes out before the flag is cleared, since GetLoginStyle reads it.
    SendLogin();
    sIsStartLogin() = false;
    // The new start must be in place before UpdateSessionIndex, which measures the gap between the
    // last session's end and this start.
    sessionStartTime = engine::WallClock::UtcNow();
    UpdateSessionIndex();
}

// The end moment is stored even for a very short session, but the event needs at least one whole
// second: 0.9 is cut to 0 and nothing is sent.
void OmbreltHelper::TrackSessionRecord2() {
    PlayerPrefs::SetString(SESSION_OVER_KEY, std::to_string(UnixNow()));
    const auto s = static_cast<long long>(GetOnlineTime());
    if (s > 0) Track(QV_EVENT_SESSION, {s, PlayerPrefs::GetInt(SESSION_INDEX_KEY, 0)});
}

// Decides whether this start continues the last session. A gap equal to the threshold still
// continues it; one second more raises the index. A start before the stored end, such as 990
// against 1000 after the clock was set back, also counts as a new session.
void OmbreltHelper::UpdateSessionIndex() {
    const std::string stored = PlayerPrefs::GetString(SESSION_OVER_KEY, "0");
    long long o = 0;
    std::from_chars(stored.data(), stored.data() + stored.size(), o); // unreadable text counts as 0
    const long long b = engine::WallClock::ToUnixSeconds(sessionStartTime);
    if (b < o || b - o > SESSION_INTERUPTION_THRESHOLD) {
        PlayerPrefs::SetInt(SESSION_INDEX_KEY, PlayerPrefs::GetInt(SESSION_INDEX_KEY, 0) + 1);
        PlayerPrefs::Save();
    }
}

// Splits a session at local midnight: the tick at 23:59:59 closes the day with background and
// session events, and the tick at 00:00:00 opens the next with a login.
void OmbreltHelper::OnTickBySecond() {
    const engine::CalendarTime now = engine::WallClock::LocalNow();
    if (now.hour == 23 && now.minute == 59 && now.second == 59) {
        SettlePlayTime();
        // Replacement handlers are asked here only in a single-game app, whose ordinary event
        // carries the online time alone.
        if (!IsSingleGameApp()) SendBackground(true);
        else if (IsBackgroundReplaced()) OnShouldSendBackgroundQV().Invoke();
        else SendBackground(false);
        ResetMainAppPlaytime();
        // Unlike TrackSessionRecord2, this sends the record even at 0 seconds and leaves the
        // stored end moment as it is.
        Track(QV_EVENT_SESSION,
              {static_cast<long long>(GetOnlineTime()), PlayerPrefs::GetInt(SESSION_INDEX_KEY, 0)});
        return;
    }
    if (now.hour == 0 && now.minute == 0 && now.second == 0) {
        SendLogin();
        sessionStartTime = engine::WallClock::UtcNow();
        // The new day raises the index without looking at the gap.
        PlayerPrefs::SetInt(SESSION_INDEX_KEY, PlayerPrefs::GetInt(SESSION_INDEX_KEY, 0) + 1);
        PlayerPrefs::Save();
    }
}

} // namespace TAVRO
