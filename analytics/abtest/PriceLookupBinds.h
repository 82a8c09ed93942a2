#pragma once
// The script form of the store-price lookups, shared by every class that offers them: (iapId, flag) or
// (products, iapId, flag) for the numeric price, (iapId) or (products, iapId) for the currency code.
struct lua_State;

namespace price_lookup {
int LuaNumericPrice(lua_State* L);
int LuaCurrencyCode(lua_State* L);
} // namespace price_lookup
