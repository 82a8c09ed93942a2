// Tracker two's script face. `Track` takes its parameters as one array (a table) or as extra arguments;
// moments cross as seconds since 1970-01-01 UTC.
#include <lua.hpp>

#include "analytics/kxstat/KXStatParameterBinds.h"
#include "analytics/ombrelt/OmbreltHelper.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Protected.h"

namespace TAVRO {

namespace {

// Builds the parameter list for Track in either calling style. `Track("e", {"a", 2})` and
// `Track("e", "a", 2)` both give two parameters in the same order. When the first value is a
// table, arguments after it are not read. With no extra argument the type is not a table, so the
// first branch takes that case too.
OmbreltHelper::Parameters ParametersAt(lua_State* L, int first) {
    if (lua_type(L, first) != LUA_TTABLE) return TAVROSTAT::ParametersFrom(L, first);
    OmbreltHelper::Parameters out;
    const lua_Integer n = luaL_len(L, first);
    // Lua arrays start at 1, so the loop runs from 1 up to and including n.
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_geti(L, first, i);
        // The element just pushed is the last one on the stack, so reading from the top index
        // onward yields that value alone.
        OmbreltHelper::Parameters one = TAVROSTAT::ParametersFrom(L, lua_gettop(L));
        // Without this pop the stack would grow by one slot per element, and the next read would
        // no longer be matched by a clean top.
        lua_pop(L, 1);
        // An element that yields nothing still adds a default parameter, because parameters are
        // told apart by position and a skipped one would shift all that follow.
        out.push_back(one.empty() ? OmbreltHelper::Parameter() : one.front());
    }
    return out;
}

int LuaTrack(lua_State* L) {
    return engine::lua::Guard(L, [&] {
        // The length is taken along with the pointer so that a name with embedded zero bytes is
        // kept whole.
        std::size_t size = 0;
        const char* name = luaL_checklstring(L, 1, &size);
        OmbreltHelper::Track(std::string(name, size), ParametersAt(L, 2));
        return 0;
    });
}

// Treats the tick count as milliseconds: 1500 ticks become 1.5 seconds.
double Seconds(OmbreltHelper::DateTime t) { return static_cast<double>(t.time_since_epoch().count()) / 1000.0; }

} // namespace

void OmbreltHelper::Bind(engine::lua::ClassBuilder<OmbreltHelper>& c) {
    using TAVROSTAT::KXStatHelper;
    c.Base<engine::Component>();
    // Scripts do not make trackers of their own: the constructor answers the run's tracker (none before Init).
    c.Constructor([] { return OmbreltHelper::Instance(); });
    c.Static("IsOmbreltEnabled", &OmbreltHelper::IsOmbreltEnabled);
    c.Static("Init", &OmbreltHelper::Init);
    c.Static("Track", &LuaTrack);
    c.Static("TrackADS", &OmbreltHelper::TrackADS);
    c.Static("TriggerAppStartEvent", &OmbreltHelper::TriggerAppStartEvent);
    c.Static("ConvertFromUnixTimestamp",
             [](double seconds) { return Seconds(KXStatHelper::ConvertFromUnixTimestamp(seconds)); });
    // A script holds a moment as a plain number, so it is first made into a DateTime and then
    // converted back.
    c.Static("ConvertToUnixTimestamp", [](double seconds) {
        return KXStatHelper::ConvertToUnixTimestamp(KXStatHelper::ConvertFromUnixTimestamp(seconds));
    });
    c.Static("CheckDateChange", [](double a, double b) {
        return KXStatHelper::CheckDateChange(KXStatHelper::ConvertFromUnixTimestamp(a),
                                             KXStatHelper::ConvertFromUnixTimestamp(b));
    });
    c.Method("GetOnlineTime", &OmbreltHelper::GetOnlineTime);
    c.Method("OnApplicationPause", [](OmbreltHelper& self, bool paused) { self.OnApplicationPause(paused); });
    c.Method("UpdateSessionIndex", &OmbreltHelper::UpdateSessionIndex);
    c.Method("TrackSessionRecord2", &OmbreltHelper::TrackSessionRecord2);
    c.Method("TrackDeviceInfo", &OmbreltHelper::TrackDeviceInfo);
    c.StaticProperty("Level", [] { return OmbreltHelper::Level(); }, [](int level) { OmbreltHelper::SetLevel(level); });
    c.StaticEvent("OnShouldSendBackgroundQV", SharedBackgroundHandlers(), &BackgroundHandlers::handlers);
}

} // namespace TAVRO
