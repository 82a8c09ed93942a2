/*
 * Publishes the analytics layer to the engine in two separate lists: the classes and enumerations
 * that Lua scripts can reach, and the component types that can be created by name. KXStatHelper,
 * OmbreltHelper and QVUtils go into both, TeshCSUtils into the script list alone, and the
 * remaining helpers, logs and SDK wrappers into the component list alone. Both lists are keyed by
 * text, so after a class is renamed its string must stay as scripts, templates and scenes spell
 * it.
 */
#include "analytics/AnalyticsBindings.h"

#include "analytics/abtest/TeshCSUtils.h"
#include "analytics/kxstat/KXStatHelper.h"
#include "analytics/kxstat/KXStatLog.h"
#include "analytics/kxstat/KXStatNetWork.h"
#include "analytics/kxstat/KXStatTest.h"
#include "analytics/kxstat/RWDStatHelper.h"
#include "analytics/ombrelt/OmbreltHelper.h"
#include "analytics/ombrelt/QVBrokenNetworkLog.h"
#include "analytics/playtime/QVUtils.h"
#include "analytics/sdk/FacebookEventHelper.h"
#include "analytics/sdk/InitSDK.h"
#include "engine/lua/ClassList.h"
#include "engine/scene/ComponentRegistry.h"

void AddAnalyticsClasses(engine::lua::ClassList& classes) {
    using engine::lua::EnumMember;
    using namespace TAVROSTAT;
    classes.Add<KXStatHelper>("TAVROSTAT.KXStatHelper");
    // The strings are the names scripts use, and the spelling palySkip matches the text ToText
    // sends for that member. A new action needs an entry here as well as in the enumeration and in
    // ToText's table.
    classes.Enum("TAVROSTAT.ADSActionType",
                 {EnumMember("get", ADSActionType::get), EnumMember("buffer", ADSActionType::buffer),
                  EnumMember("show", ADSActionType::show), EnumMember("click", ADSActionType::click),
                  EnumMember("install", ADSActionType::install), EnumMember("pageIn", ADSActionType::pageIn),
                  EnumMember("pageOut", ADSActionType::pageOut), EnumMember("playOver", ADSActionType::playOver),
                  EnumMember("palySkip", ADSActionType::palySkip)});
    // Scripts see the member as Float, while ToText sends it in lower case.
    classes.Enum("TAVROSTAT.ADSShowType",
                 {EnumMember("splash", ADSShowType::splash), EnumMember("inter", ADSShowType::inter),
                  EnumMember("banner", ADSShowType::banner), EnumMember("video", ADSShowType::video),
                  EnumMember("Float", ADSShowType::Float),
                  EnumMember("moregame_butt_main_entry", ADSShowType::moregame_butt_main_entry),
                  EnumMember("moregame_butt_game_own", ADSShowType::moregame_butt_game_own),
                  EnumMember("moregame_promotion", ADSShowType::moregame_promotion)});
    // A/B group and price lookups
    classes.Add<TeshCSUtils>("TeshCSUtils");
    // Tracker two and play time
    classes.Add<TAVRO::OmbreltHelper>("TAVRO.OmbreltHelper");
    classes.Add<QVUtils>("QVUtils");
}

void RegisterAnalyticsTypes() {
    // C++ runs the initialiser of a function-local static once, on the first call, even when
    // threads race, so repeated calls register nothing twice.
    static const bool registered = [] {
        using namespace TAVROSTAT;
        engine::ComponentRegistry::Register<KXStatHelper>("TAVROSTAT.KXStatHelper");
        engine::ComponentRegistry::Register<RWDStatHelper>("TAVROSTAT.RWDStatHelper");
        engine::ComponentRegistry::Register<KXStatNetWork>("TAVROSTAT.KXStatNetWork");
        engine::ComponentRegistry::Register<KXStatLog>("TAVROSTAT.KXStatLog");
        engine::ComponentRegistry::Register<KXStatTest>("TAVROSTAT.KXStatTest");
        // Tracker two and play time
        engine::ComponentRegistry::Register<TAVRO::OmbreltHelper>("TAVRO.OmbreltHelper");
        engine::ComponentRegistry::Register<TAVRO::QVBrokenNetworkLog>("TAVRO.QVBrokenNetworkLog");
        // QVUtils lies in the global namespace, so its name has no TAVRO prefix, unlike the two
        // above.
        engine::ComponentRegistry::Register<QVUtils>("QVUtils");
        // SDK wrappers
        engine::ComponentRegistry::Register<InitSDK>("InitSDK");
        engine::ComponentRegistry::Register<FacebookEventHelper>("FacebookEventHelper");
        return true;
    }();
    (void)registered;
}
