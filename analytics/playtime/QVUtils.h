#pragma once
// Play-time accounting: how long the player spends in the running sub-game and on each of its pages, leaving
// out interstitials, reward videos and the time in the background; the total goes out as tracker two's
// "gameEnd" when the app quits. Play time in the shell itself ("MainApp") collects in mainappPlaytime, which
// tracker two sends with "background" and resets. When made it also hooks a script into every sub-game
// start that gives the bridge's script table lower-case aliases of its interstitial events.
#include <string>
#include <utility>
#include <vector>

#include "core/services/ComponentSingleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlistValue.h"

class QVUtils : public ComponentSingleton<QVUtils> {
public:
    using DateTime = engine::WallClock::TimePoint;

    static constexpr const char* MAIN_APP = "MainApp";
    static constexpr const char* GAME_END_EVENT = "gameEnd";
    // Run on the sub-game host after each start.
    static constexpr const char* ALIAS_CHUNK =
        " local t = {} \n for k, v in pairs(ZNUtils) do \n t[k] = v \n end \n t.onAdsClick = ZNUtils.OnAdsClick \n "
        "t.onInterstitialStart = ZNUtils.OnInterstitialStart \n t.onInterstitialStop = ZNUtils.OnInterstitialStop \n "
        "t.onInterstitialFail = ZNUtils.OnInterstitialFail \n ZNUtils = t";

    int QVInterstitialSource = 0;
    double mainappPlaytime = 0;

    double playtime() const { return m_Playtime; }
    const std::string& gameName() const { return m_GameName; }

    void StartGame(const std::string& gameName);
    void EndGame(const std::string& gameName);
    void SettlePlayTime();
    void EnterPage(const std::string& pageNumber, const std::string& lastPageNumber);
    std::string GetPagePlayTimeDictString() const;

    static std::string GetProductNumericPriceByIapId(const std::string& iapId, bool inCents);
    static std::string GetProductNumericPriceByIapId(const engine::PlistArray& products, const std::string& iapId,
                                                     bool inCents);
    static std::string GetProductCurrencyCodeByIapId(const std::string& iapId);
    static std::string GetProductCurrencyCodeByIapId(const engine::PlistArray& products, const std::string& iapId);

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Bind(engine::lua::ClassBuilder<QVUtils>& c);

protected:
    void Init() override;
    void Dispose() override;
    void OnDestroy() override;

private:
    void AdPause();
    void AdResume();
    void Unsubscribe();

    double m_Playtime = 0;
    DateTime m_SessionStartTime{};
    std::string m_GameName;
    std::vector<std::pair<std::string, double>> m_PagePlayTimeDict;
    double m_TempPagePlayTime = 0;
    DateTime m_PageSessionStartTime{};
    std::string m_CurrentPage;
    // True between a pause and its resume, and between an ad's start and its end.
    bool m_paused = false;
    bool m_inAd = false;
    int m_startGameHandler = 0;
    bool m_subscribed = false;
};
