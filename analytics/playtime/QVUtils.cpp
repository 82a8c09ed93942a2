/*
 * Measures play time with two running clocks, one for the game and one for the current page. Each
 * keeps the start of its open stretch; closing a stretch adds its length to a total and moves the
 * start to now. Pauses and ads close both stretches when they begin and restart both clocks when
 * they end, so the time between is left out. StartGame has to come first, since the pause, ad and
 * quit handlers do nothing while the game name is empty. EnterPage books page time, and the quit
 * handler sends the totals.
 */
#include "analytics/playtime/QVUtils.h"

#include <cmath>

#include "analytics/abtest/TeshCSUtils.h"
#include "analytics/ombrelt/OmbreltHelper.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/SettingReader.h"
#include "startup/boot/GameManager.h"
#include "startup/lua/LuaManager.h"

namespace {

QVUtils::DateTime Now() { return engine::WallClock::UtcNow(); }

double Seconds(QVUtils::DateTime from, QVUtils::DateTime to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void QVUtils::Init() {
    if (m_subscribed) return;
    m_subscribed = true;
    // The key names this object as the owner, which is how RemoveOwner later finds its four
    // handlers.
    const engine::HandlerKey key{this, nullptr};
    // Handlers hold a Ref and check it on each call, so one that fires after the object is gone
    // does nothing.
    engine::Ref<QVUtils> self(this);
    ZNUtils::OnInterstitialStart().Add([self] { if (QVUtils* u = self.Get()) u->AdPause(); }, key);
    ZNUtils::OnGetFreeRewardVideoStart().Add([self](std::string, int) { if (QVUtils* u = self.Get()) u->AdPause(); }, key);
    ZNUtils::OnInterstitialStop().Add([self] { if (QVUtils* u = self.Get()) u->AdResume(); }, key);
    ZNUtils::OnGetFreeRewardVideoClose().Add([self](std::string, int) { if (QVUtils* u = self.Get()) u->AdResume(); }, key);
    // This handler has no owner key; the number returned is kept because Unsubscribe needs it for
    // the removal.
    m_startGameHandler = GameManager::onStartGameCallback().Add([] {
        if (LuaManager* lua = LuaManager::Instance()) lua->SafeDoString(ALIAS_CHUNK, false);
    });
}

// Reached from both Dispose and OnDestroy; the flag makes the second call do nothing.
void QVUtils::Unsubscribe() {
    if (!m_subscribed) return;
    m_subscribed = false;
    ZNUtils::OnInterstitialStart().RemoveOwner(this);
    ZNUtils::OnGetFreeRewardVideoStart().RemoveOwner(this);
    ZNUtils::OnInterstitialStop().RemoveOwner(this);
    ZNUtils::OnGetFreeRewardVideoClose().RemoveOwner(this);
    GameManager::onStartGameCallback().Remove(m_startGameHandler);
}

void QVUtils::Dispose() { Unsubscribe(); }

void QVUtils::OnDestroy() {
    Unsubscribe();
    ComponentSingleton<QVUtils>::OnDestroy();
}

// Starts both clocks at the same moment and clears the totals. It does not settle the game before
// it, so time since the last settling counts only if EndGame or SettlePlayTime ran first.
void QVUtils::StartGame(const std::string& gameName) {
    m_Playtime = 0;
    m_SessionStartTime = Now();
    m_GameName = gameName;
    m_PagePlayTimeDict.clear();
    m_TempPagePlayTime = 0;
    m_PageSessionStartTime = m_SessionStartTime;
    m_paused = false;
    m_inAd = false;
}

void QVUtils::EndGame(const std::string&) {
    // Must come before the name is cleared, because settling compares the name to decide whether
    // the shell's total grows too.
    SettlePlayTime();
    m_GameName.clear();
}

// Can be called at any moment without counting time twice, as the start moves along: started at 0,
// a call at 10 adds 10 and a call at 15 adds 5, 15 in all.
void QVUtils::SettlePlayTime() {
    const DateTime now = Now();
    // A stretch under a pause or an ad is not play; it was settled when it began.
    const double d = m_paused || m_inAd ? 0.0 : Seconds(m_SessionStartTime, now);
    m_Playtime += d;
    m_SessionStartTime = now;
    if (m_GameName == MAIN_APP) mainappPlaytime += d;
}

// Books the time since the last page change to the page being left. With 4 s collected before an
// ad and 6 s after it, that page gets 10 s. An empty last page books nothing.
void QVUtils::EnterPage(const std::string& pageNumber, const std::string& lastPage) {
    // The copy is needed because the quit handler passes m_CurrentPage itself, which the next line
    // overwrites.
    const std::string lastPageNumber = lastPage; // may be the current page itself
    m_CurrentPage = pageNumber;
    if (!lastPageNumber.empty()) {
        const DateTime now = Now();
        m_TempPagePlayTime += Seconds(m_PageSessionStartTime, now);
        m_PageSessionStartTime = now;
        // A page visited again adds to its entry; a new one goes to the end, so the list keeps the
        // order of first booking.
        auto it = std::find_if(m_PagePlayTimeDict.begin(), m_PagePlayTimeDict.end(),
                               [&](const auto& entry) { return entry.first == lastPageNumber; });
        if (it == m_PagePlayTimeDict.end()) m_PagePlayTimeDict.emplace_back(lastPageNumber, m_TempPagePlayTime);
        else it->second += m_TempPagePlayTime;
    }
    m_TempPagePlayTime = 0;
}

// Fractions are cut and each entry ends with a comma: page 1 with 3.9 s and page 2 with 12.2 s
// give "{1:3,2:12,}".
std::string QVUtils::GetPagePlayTimeDictString() const {
    std::string out = "{";
    for (const auto& [page, seconds] : m_PagePlayTimeDict)
        out += page + ":" + std::to_string(static_cast<long long>(std::trunc(seconds))) + ",";
    return out + "}";
}

void QVUtils::AdPause() {
    if (m_GameName.empty() || m_inAd) return;
    // Settle before m_inAd is set; afterwards the stretch would count as ad time and add 0.
    SettlePlayTime();
    const DateTime now = Now();
    // During a pause the page's time was already collected when the pause began.
    if (!m_paused) m_TempPagePlayTime += Seconds(m_PageSessionStartTime, now);
    m_PageSessionStartTime = now;
    m_inAd = true;
}

// Restarts both clocks without adding anything, which leaves the ad's length out. A pause still in
// force stays in force.
void QVUtils::AdResume() {
    if (m_GameName.empty()) return;
    m_inAd = false;
    m_SessionStartTime = Now();
    m_PageSessionStartTime = m_SessionStartTime;
}

void QVUtils::OnApplicationPause(bool paused) {
    if (m_GameName.empty()) return;
    const DateTime now = Now();
    if (paused) {
        SettlePlayTime();
        // The two flags keep a second pause, or a pause during an ad, from collecting the same
        // page time again.
        if (!m_inAd && !m_paused) m_TempPagePlayTime += Seconds(m_PageSessionStartTime, now);
        m_paused = true;
    } else {
        m_paused = false;
        m_SessionStartTime = now;
    }
    m_PageSessionStartTime = now;
}

void QVUtils::OnApplicationQuit() {
    if (m_GameName.empty() || m_GameName == MAIN_APP) return;
    const bool running = !m_paused && !m_inAd;
    // Background or ad time under way at the quit is not play: the page closes where it stopped.
    if (!running) m_PageSessionStartTime = Now();
    // Entering an empty page closes the current one, so its time is in the list before the string
    // is built.
    EnterPage("", m_CurrentPage);
    SettingAsset* settings = SettingReader::Asset();
    if (settings && settings->isSingleGameApp) return;
    // If paused or in an ad, the last stretch was settled when that began, so only a running one
    // is added.
    if (running) m_Playtime += Seconds(m_SessionStartTime, Now());
    TAVRO::OmbreltHelper::Track(GAME_END_EVENT, {m_Playtime, m_GameName, "", GetPagePlayTimeDictString()});
}

std::string QVUtils::GetProductNumericPriceByIapId(const std::string& iapId, bool inCents) {
    return TeshCSUtils::GetProductNumericPriceByIapId(iapId, inCents);
}
std::string QVUtils::GetProductNumericPriceByIapId(const engine::PlistArray& products, const std::string& iapId,
                                                   bool inCents) {
    return TeshCSUtils::GetProductNumericPriceByIapId(products, iapId, inCents);
}
std::string QVUtils::GetProductCurrencyCodeByIapId(const std::string& iapId) {
    return TeshCSUtils::GetProductCurrencyCodeByIapId(iapId);
}
std::string QVUtils::GetProductCurrencyCodeByIapId(const engine::PlistArray& products, const std::string& iapId) {
    return TeshCSUtils::GetProductCurrencyCodeByIapId(products, iapId);
}
