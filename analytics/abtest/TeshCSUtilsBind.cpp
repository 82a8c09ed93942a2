// The script face of TeshCSUtils. The price lookups take an optional product list first: a sequence of tables
// of text keys, read into property-list records.
#include <exception>

#include <lua.hpp>

#include "analytics/abtest/PriceLookupBinds.h"
#include "analytics/abtest/TeshCSUtils.h"
#include "engine/lua/ClassBuilder.h"

namespace {

using Type = TeshCSUtils::ABConfVersionType;

// Copies a Lua table into a property-list dictionary. idx must be an absolute stack position,
// because the pushes of the traversal would shift a relative one.
engine::PlistValue RecordFromLua(lua_State* L, int idx) {
    engine::PlistDictionary entries;
    // An element that is no table becomes an empty record, which the lookups skip for want of a
    // productID.
    if (lua_type(L, idx) != LUA_TTABLE) return engine::PlistValue::Dictionary();
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        // lua_tostring would turn a numeric key into a string in place and confuse lua_next, so
        // only real string keys are read.
        if (lua_type(L, -2) == LUA_TSTRING) {
            const std::string key = lua_tostring(L, -2);
            switch (lua_type(L, -1)) {
            case LUA_TSTRING: entries.Set(key, engine::PlistValue::String(lua_tostring(L, -1))); break;
            case LUA_TNUMBER:
                // 3 becomes an Integer and 3.0 a Real; the price lookup accepts both.
                entries.Set(key, lua_isinteger(L, -1) ? engine::PlistValue::Integer(lua_tointeger(L, -1))
                                                      : engine::PlistValue::Real(lua_tonumber(L, -1)));
                break;
            case LUA_TBOOLEAN: entries.Set(key, engine::PlistValue::Boolean(lua_toboolean(L, -1) != 0)); break;
            default: break;
            }
        }
        // Drops the value and leaves the key, from which lua_next goes on.
        lua_pop(L, 1);
    }
    return engine::PlistValue::Dictionary(std::move(entries));
}

engine::PlistArray ListFromLua(lua_State* L, int idx) {
    engine::PlistArray list;
    const lua_Integer n = luaL_len(L, idx);
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_geti(L, idx, i);
        // The element just pushed is on top, so lua_gettop is its absolute position.
        list.push_back(RecordFromLua(L, lua_gettop(L)));
        lua_pop(L, 1);
    }
    return list;
}

template <class F>
int Answer(lua_State* L, F&& f) {
    std::string result;
    // C++ exceptions must not cross into the Lua library, so lookup failures such as an unreadable
    // price become Lua errors with the same message.
    try {
        result = f();
    } catch (const std::exception& e) {
        return luaL_error(L, "%s", e.what());
    }
    lua_pushstring(L, result.c_str());
    return 1;
}

} // namespace

namespace price_lookup {

// (iapId, flag) or (products, iapId, flag).
int LuaNumericPrice(lua_State* L) {
    // The type of the first argument selects the form.
    if (lua_type(L, 1) == LUA_TTABLE) {
        engine::PlistArray list = ListFromLua(L, 1);
        const std::string id = luaL_checkstring(L, 2);
        // A missing flag counts as false and gives two decimals; 0 is true in Lua and gives cents.
        const bool flag = lua_toboolean(L, 3) != 0;
        return Answer(L, [&] { return TeshCSUtils::GetProductNumericPriceByIapId(list, id, flag); });
    }
    // luaL_checkstring also takes a number, and raises a Lua error for nil.
    const std::string id = luaL_checkstring(L, 1);
    const bool flag = lua_toboolean(L, 2) != 0;
    return Answer(L, [&] { return TeshCSUtils::GetProductNumericPriceByIapId(id, flag); });
}

// (iapId) or (products, iapId).
int LuaCurrencyCode(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE) {
        engine::PlistArray list = ListFromLua(L, 1);
        const std::string id = luaL_checkstring(L, 2);
        return Answer(L, [&] { return TeshCSUtils::GetProductCurrencyCodeByIapId(list, id); });
    }
    const std::string id = luaL_checkstring(L, 1);
    return Answer(L, [&] { return TeshCSUtils::GetProductCurrencyCodeByIapId(id); });
}

} // namespace price_lookup

void TeshCSUtils::Bind(engine::lua::ClassBuilder<TeshCSUtils>& c) {
    c.Constructor([] { return std::make_shared<TeshCSUtils>(); });
    c.Enum<Type>("ABConfVersionType", {{"AType", Type::AType},
                                       {"BType", Type::BType},
                                       {"OldUserType", Type::OldUserType},
                                       {"NoneType", Type::NoneType}});
    // Assignment changes the run's group without saving it. Setting NoneType makes the next
    // GetCurrentABType assign a group anew.
    c.StaticProperty("sABType", [] { return sABType(); }, [](Type t) { sABType() = t; });
    c.Static("SetIsTestOldUser", &TeshCSUtils::SetIsTestOldUser);
    c.Static("SetInstallABConfVersion", &TeshCSUtils::SetInstallABConfVersion);
    c.Static("GetInstallABConfVersion", &TeshCSUtils::GetInstallABConfVersion);
    c.Static("ChangeDeviceABConfVersion", &TeshCSUtils::ChangeDeviceABConfVersion);
    c.Static("GetCurrentABType", &TeshCSUtils::GetCurrentABType);
    c.Static("GetABConfVersionEndNumString", &TeshCSUtils::GetABConfVersionEndNumString);
    c.Static("GetPositionWithTextFile", &TeshCSUtils::GetPositionWithTextFile);
    c.Static("GetPositionListByPath", &TeshCSUtils::GetPositionListByPath);
    // Both lookups are bound as raw Lua functions, since one script name covers two argument
    // lists.
    c.Static("GetProductNumericPriceByIapId", &price_lookup::LuaNumericPrice);
    c.Static("GetProductCurrencyCodeByIapId", &price_lookup::LuaCurrencyCode);
}
