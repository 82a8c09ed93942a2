// Tracker one's script face. Record parameters come as extra arguments; moments cross as seconds since
// 1970-01-01 UTC.
#include <lua.hpp>

#include "analytics/kxstat/KXStatHelper.h"
#include "analytics/kxstat/KXStatParameterBinds.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Protected.h"

namespace TAVROSTAT {

// Arguments from `first` to the top as record parameters: nil is none, numbers and booleans as their text.
KXStatHelper::Parameters ParametersFrom(lua_State* L, int first) {
    // For obj:Track("shop", 5, nil, true) the stack holds the object at 1 and the name at 2, so
    // first is 3 and the result is "5", none, "True". With nothing from first onwards, the list is
    // empty.
    KXStatHelper::Parameters out;
    for (int i = first; i <= lua_gettop(L); ++i) {
        switch (lua_type(L, i)) {
        case LUA_TNIL:
            // The empty entry keeps its place, so that later arguments still land in their own v
            // fields.
            out.emplace_back();
            break;
        case LUA_TNUMBER:
            // Integers take their own path so that large values keep all their digits; a detour
            // through double could round those beyond 2^53.
            if (lua_isinteger(L, i)) out.emplace_back(static_cast<long long>(lua_tointeger(L, i)));
            else out.emplace_back(static_cast<double>(lua_tonumber(L, i)));
            break;
        case LUA_TBOOLEAN:
            // Comparing with 0 gives a real bool, which picks the "True"/"False" constructor; the
            // plain int would be sent as "1" or "0".
            out.emplace_back(lua_toboolean(L, i) != 0);
            break;
        default: {
            std::size_t size = 0;
            const char* text = luaL_tolstring(L, i, &size);
            out.emplace_back(std::string(text, size));
            // luaL_tolstring pushes its result. Without this pop, the loop's lua_gettop would
            // count that text as one more argument. The copy above has to be made while the text
            // is still on the stack.
            lua_pop(L, 1);
        }
        }
    }
    return out;
}

namespace {

using Parameters = KXStatHelper::Parameters;

// luaL_checklstring accepts strings and numbers and raises a Lua error for anything else, nil
// included. The explicit size keeps embedded zero bytes.
std::string TextAt(lua_State* L, int i) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, i, &size);
    return std::string(text, size);
}

KXStatHelper* Self(lua_State* L) { return engine::lua::CheckInstance<KXStatHelper>(L, 1); }

// Works on the raw stack because the number of arguments varies: 2 is the name, and the record
// parameters start at 3.
int LuaTrack(lua_State* L) {
    return engine::lua::Guard(L, [&] {
        Self(L)->Track(TextAt(L, 2), ParametersFrom(L, 3));
        return 0;
    });
}

int LuaTrackPreEvent(lua_State* L) {
    return engine::lua::Guard(L, [&] {
        Self(L)->TrackPreEvent(TextAt(L, 2), ParametersFrom(L, 3));
        return 0;
    });
}

int LuaTrackPaurchase(lua_State* L) {
    return engine::lua::Guard(L, [&] {
        // Currency, cost and item id are required at 2, 3 and 4, so the record parameters begin at
        // 5.
        Self(L)->TrackPaurchase(TextAt(L, 2), luaL_checknumber(L, 3), TextAt(L, 4), ParametersFrom(L, 5));
        return 0;
    });
}

int LuaTrackEnterProductDetailsPage(lua_State* L) {
    return engine::lua::Guard(L, [&] {
        Self(L)->TrackEnter_Product_Details_Page(ParametersFrom(L, 2));
        return 0;
    });
}

// The count is taken as milliseconds: 1500 becomes 1.5 seconds, keeping the fraction.
double Seconds(KXStatHelper::DateTime t) {
    return static_cast<double>(t.time_since_epoch().count()) / 1000.0;
}

} // namespace

void KXStatHelper::Bind(engine::lua::ClassBuilder<KXStatHelper>& c) {
    // Scripts do not make trackers of their own: the constructor answers the run's tracker.
    c.Constructor([] { return KXStatHelper::Instance(); });
    c.StaticProperty("Instance", [] { return KXStatHelper::Instance(); });
    c.Method("InitQV", [](KXStatHelper& self) { self.InitQV(); });
    c.Method("InitQV", [](KXStatHelper& self, const std::string& appId, const std::string& appKey) {
        self.InitQV(appId, appKey);
    });
    c.Method("SetUrl", &KXStatHelper::SetUrl);
    c.Method("TrackPreEvent", &LuaTrackPreEvent);
    c.Method("Track", &LuaTrack);
    c.Method("TrackADS", [](KXStatHelper& self, int actionType, int adsType, const std::string& adSource,
                            const std::string& pictureID, const std::string& videoId, const std::string& adLocation) {
        self.TrackADS(static_cast<ADSActionType>(actionType), static_cast<ADSShowType>(adsType), adSource, pictureID,
                      videoId, adLocation);
    });
    c.Method("TrackInstall", [](KXStatHelper& self) { self.TrackInstall(); });
    c.Method("TrackLaunch", [](KXStatHelper& self) { self.TrackLaunch(); });
    c.Method("TrackActive", [](KXStatHelper& self) { self.TrackActive(); });
    c.Method("TrackSessionIn", [](KXStatHelper& self) { self.TrackSessionIn(); });
    c.Method("TrackSessionOut", [](KXStatHelper& self) { self.TrackSessionOut(); });
    c.Method("TrackPaurchase", &LuaTrackPaurchase);
    c.Method("TrackEnter_Product_Details_Page", &LuaTrackEnterProductDetailsPage);
    c.Method("UpdateSessionIndex", &KXStatHelper::UpdateSessionIndex);
    c.Method("TrackSessionRecord2", &KXStatHelper::TrackSessionRecord2);
    c.Static("ConvertFromUnixTimestamp", [](double seconds) { return Seconds(ConvertFromUnixTimestamp(seconds)); });
    // A script already holds seconds, so the value goes to a moment and back, which yields whole
    // seconds.
    c.Static("ConvertToUnixTimestamp",
             [](double seconds) { return ConvertToUnixTimestamp(ConvertFromUnixTimestamp(seconds)); });
    c.Static("CheckDateChange", [](double a, double b) {
        return CheckDateChange(ConvertFromUnixTimestamp(a), ConvertFromUnixTimestamp(b));
    });
    c.Field("mAppId", &KXStatHelper::mAppId);
    c.Field("mAppKey", &KXStatHelper::mAppKey);
    c.Field("URL", &KXStatHelper::URL);
    // The setter writes through the reference to the run's state; the new value counts from the
    // next UpdateSessionIndex and is not written to the session record.
    c.StaticProperty(
        "SESSION_INTERUPTION_THRESHOLD", [] { return static_cast<long long>(SESSION_INTERUPTION_THRESHOLD()); },
        [](long long seconds) { SESSION_INTERUPTION_THRESHOLD() = seconds; });
}

} // namespace TAVROSTAT
