// The alias script of play-time accounting on a real sub-game host: it runs after each sub-game start once
// the component exists.
#include "analytics/AnalyticsBindings.h"
#include "analytics/playtime/QVUtils.h"
#include "startup/boot/GameManager.h"
#include "startup/lua/LuaManager.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class QVUtilsAliasTest : public LuaHostFixture {};

TEST_F(QVUtilsAliasTest, AStartBeforeTheComponentExistsGetsNoAliasesAndLaterStartsDo) {
    ResourcesManager::SetGameFolderName("Demo");
    auto lua = LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(lua);
    ASSERT_EQ(Eval<bool>(lua, "ZNUtils.OnInterstitialStart ~= nil"), true);

    GameManager::onStartGameCallback().Invoke(); // a sub-game started before the component was made
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.onInterstitialStart == nil"), true);

    QVUtils::Instance();
    GameManager::onStartGameCallback().Invoke();
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.onInterstitialStart == ZNUtils.OnInterstitialStart"), true);
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.onInterstitialStop == ZNUtils.OnInterstitialStop"), true);
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.onInterstitialFail == ZNUtils.OnInterstitialFail"), true);
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.onAdsClick == ZNUtils.OnAdsClick"), true);
    // The copy still answers the bridge's other members.
    EXPECT_EQ(Eval<bool>(lua, "ZNUtils.GetDeviceUID ~= nil"), true);
    EXPECT_TRUE(log.Errors().empty());

    // A failing chunk is not logged: the host without the table.
    lua->DoString("ZNUtils = nil");
    GameManager::onStartGameCallback().Invoke();
    EXPECT_TRUE(log.Errors().empty());
}

} // namespace
