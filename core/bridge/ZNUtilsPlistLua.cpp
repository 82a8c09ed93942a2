/*
 * Turns a property-list value into one Lua value left on top of the stack. Scalars are pushed
 * directly, while arrays and dictionaries become tables filled by recursion, each child being
 * popped into its table before the next is pushed.
 */
#include "core/bridge/ZNUtilsPlistLua.h"

void PushPlist(lua_State* L, const engine::PlistValue& v) {
    // A dictionary level holds its table, a key and a value at once, hence three slots. Each
    // nesting level reserves its own, and a Lua error is raised if the stack cannot grow.
    luaL_checkstack(L, 3, "property list too deep");
    switch (v.Type()) {
    case engine::PlistType::Boolean: lua_pushboolean(L, v.AsBoolean()); break;
    case engine::PlistType::Integer: lua_pushinteger(L, static_cast<lua_Integer>(v.AsInteger())); break;
    case engine::PlistType::Real: lua_pushnumber(L, v.AsReal()); break;
    case engine::PlistType::String: {
        std::string s = v.AsString();
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case engine::PlistType::Data: lua_pushlstring(L, v.AsData()->bytes.data(), v.AsData()->bytes.size()); break;
    case engine::PlistType::Date:
        // Microseconds become seconds with a fraction: 1500000 gives 1.5.
        lua_pushnumber(L, static_cast<lua_Number>(v.AsDate()->unixMicroseconds) / 1e6);
        break;
    case engine::PlistType::Array: {
        const engine::PlistArray& items = *v.AsArray();
        lua_createtable(L, static_cast<int>(items.size()), 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            PushPlist(L, items[i]);
            // Lua sequences start at 1, so item 0 is stored at index 1.
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        break;
    }
    case engine::PlistType::Dictionary: {
        const engine::PlistDictionary& entries = *v.AsDictionary();
        lua_createtable(L, 0, static_cast<int>(entries.Size()));
        for (std::size_t i = 0; i < entries.Size(); ++i) {
            const std::string& key = entries.KeyAt(i);
            lua_pushlstring(L, key.data(), key.size());
            PushPlist(L, entries.ValueAt(i));
            lua_rawset(L, -3);
        }
        break;
    }
    // The nil keeps the one-value promise; inside a table it leaves that key absent.
    default: lua_pushnil(L); break;
    }
}
