// The script face of play-time accounting.
#include "analytics/abtest/PriceLookupBinds.h"
#include "analytics/playtime/QVUtils.h"
#include "engine/lua/ClassBuilder.h"

void QVUtils::Bind(engine::lua::ClassBuilder<QVUtils>& c) {
    c.Base<engine::Component>();
    // The component is one per run: the constructor answers it.
    c.Constructor([] { return QVUtils::Instance(); });
    // No setter is given, so scripts can read the instance but not replace it.
    c.StaticProperty("Instance", [] { return QVUtils::Instance(); });
    // The C++ side has two overloads under this name, with and without a product list; scripts
    // reach the lookup through one Lua function.
    c.Static("GetProductNumericPriceByIapId", &price_lookup::LuaNumericPrice);
    c.Static("GetProductCurrencyCodeByIapId", &price_lookup::LuaCurrencyCode);
    c.Method("SettlePlayTime", &QVUtils::SettlePlayTime);
    c.Method("StartGame", &QVUtils::StartGame);
    c.Method("EndGame", &QVUtils::EndGame);
    // A script may leave out the last page; it then arrives as empty text, which EnterPage takes
    // as no page to book.
    c.Method("EnterPage", [](QVUtils& self, const std::string& page, std::optional<std::string> last) {
        self.EnterPage(page, last.value_or(""));
    });
    c.Method("GetPagePlayTimeDictString", &QVUtils::GetPagePlayTimeDictString);
    c.Method("OnApplicationPause", [](QVUtils& self, bool paused) { self.OnApplicationPause(paused); });
    // A call from a script does the full quit work, including the "gameEnd" event where it
    // applies.
    c.Method("OnApplicationQuit", [](QVUtils& self) { self.OnApplicationQuit(); });
    c.Property("playtime", &QVUtils::playtime);
    c.Property("gameName", [](QVUtils& self) { return self.gameName(); });
    c.Field("QVInterstitialSource", &QVUtils::QVInterstitialSource);
    // Open to writing as well: a value set here is what the next "background" event with games
    // reports.
    c.Field("mainappPlaytime", &QVUtils::mainappPlaytime);
}
