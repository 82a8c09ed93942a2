#pragma once
// The script face of OrderedMap<K, V>: a proxy with Count, m[key] (reading a missing key is an error;
// assigning nil removes the entry), Add (an error when the key is present), Remove, ContainsKey, TryGetValue
// (found, value), Clear, #m and pairs in the map's order. pairs walks the entries as they were when the loop
// began, so a loop may remove or add entries. Keys that name a member (Count, Add, ...) are reached through
// TryGetValue and Remove.
//
// Like ListView it holds its own copy (a map passed by value), shares the map with C++
// (std::shared_ptr<OrderedMap>) or views a map field of a bound object, which it keeps alive and which raises
// an error once that object is destroyed; so scripts change a model's maps in place.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/OrderedMap.h"
#include "engine/lua/Stack.h"
#include "engine/scene/Object.h"

namespace engine::lua {

template <class K, class V>
class MapView {
public:
    using Map = OrderedMap<K, V>;

    explicit MapView(std::shared_ptr<Map> items) : m_items(std::move(items)) {}
    MapView(Map* field, std::shared_ptr<engine::ObjectLife> ownerLife)
        : m_field(field), m_ownerLife(std::move(ownerLife)) {}

    Map& Items() const {
        if (!m_field) return *m_items;
        if (m_ownerLife && !m_ownerLife->alive)
            throw engine::NullReferenceError("the map belongs to an object that has been destroyed");
        return *m_field;
    }
    // The map shared with C++; null for a view on a field.
    const std::shared_ptr<Map>& Shared() const { return m_items; }

    template <class Builder>
    static void Bind(Builder& c) {
        using Count = lua_Integer;
        c.Property("Count", [](const MapView& m) { return static_cast<Count>(m.Items().Count()); });
        c.Method("Add", [](MapView& m, K key, V value) {
            if (!m.Items().Add(key, std::move(value)))
                throw std::invalid_argument("an entry with the key " + KeyText(key) + " is already in the map");
        });
        c.Method("Remove", [](MapView& m, const K& key) { return m.Items().Remove(key); });
        c.Method("ContainsKey", [](const MapView& m, const K& key) { return m.Items().Contains(key); });
        c.Method("TryGetValue", [](const MapView& m, const K& key, V& value) {
            const V* found = m.Items().Get(key);
            if (found) value = *found;
            return found != nullptr;
        });
        c.Method("Clear", [](MapView& m) { m.Items().Clear(); });
        c.KeyIndexer(
            [](const MapView& m, K key) -> V {
                const V* found = m.Items().Get(key);
                if (!found) throw std::out_of_range("the key " + KeyText(key) + " is not in the map");
                return *found;
            },
            [](MapView& m, K key, std::optional<V> value) {
                if (!value || IsNone(*value)) m.Items().Remove(key);
                else m.Items().Set(key, std::move(*value));
            });
        c.Meta("__len", [](const MapView& m) { return static_cast<Count>(m.Items().Count()); });
        c.Meta("__pairs", [](const engine::LuaRef& self) {
            std::optional<MapView> view = self.template As<MapView>();
            auto entries = std::make_shared<std::vector<typename Map::Entry>>(view->Items().Entries());
            auto next = std::make_shared<std::size_t>(0);
            std::function<std::tuple<std::optional<K>, std::optional<V>>(const engine::LuaRef&, const engine::LuaRef&)>
                step = [entries, next](const engine::LuaRef&, const engine::LuaRef&) {
                    if (*next >= entries->size())
                        return std::tuple<std::optional<K>, std::optional<V>>(std::nullopt, std::nullopt);
                    const auto& e = (*entries)[(*next)++];
                    return std::tuple<std::optional<K>, std::optional<V>>(e.key, e.value);
                };
            return std::make_tuple(std::move(step), self, nullptr);
        });
    }

private:
    static std::string KeyText(const K& key) {
        if constexpr (std::is_convertible_v<const K&, std::string>) return "'" + std::string(key) + "'";
        else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<long long>(key));
        else if constexpr (std::is_arithmetic_v<K>) return std::to_string(key);
        else return "(an object)"; // a map keyed by objects (records)
    }
    static bool IsNone(const V& value) {
        if constexpr (requires { value == nullptr; }) return value == nullptr;
        else return false;
    }

    std::shared_ptr<Map> m_items;
    Map* m_field = nullptr;
    std::shared_ptr<engine::ObjectLife> m_ownerLife;
};

// The map class of OrderedMap<K, V> in this interpreter, registered on first use.
template <class K, class V>
const ClassInfo* MapClass(lua_State* L) {
    using View = MapView<K, V>;
    BindingContext* ctx = BindingContext::From(L);
    if (ClassInfo* cls = ctx->Find<View>(); cls && cls->built) return cls;
    ClassInfo& info = ctx->Declare(TypeSlot<View>(), typeid(View), "", false, nullptr);
    info.name = "Map<" + Stack<K>::Name(L) + ", " + Stack<V>::Name(L) + ">";
    ClassBuilder<View> builder(*ctx, info);
    View::Bind(builder);
    ctx->BuildPending(L);
    return &info;
}

template <class K, class V>
void PushMapView(lua_State* L, MapView<K, V> view, int pinIndex) {
    if (pinIndex) pinIndex = lua_absindex(L, pinIndex);
    const ClassInfo* cls = MapClass<K, V>(L);
    const std::size_t held = view.Shared() ? view.Shared()->Count() * sizeof(typename OrderedMap<K, V>::Entry) : 0;
    NewValueBox<MapView<K, V>>(L, cls, 1, std::move(view));
    if (held) BindingContext::From(L)->AccountHeld(L, held);
    if (pinIndex) {
        lua_pushvalue(L, pinIndex);
        lua_setiuservalue(L, -2, 1);
    }
}

template <class K, class V>
MapView<K, V>* ToMapView(lua_State* L, int idx) {
    BoxHeader* box = ToBox(L, idx);
    if (!box || box->cls != BindingContext::From(L)->Find<MapView<K, V>>()) return nullptr;
    return static_cast<MapView<K, V>*>(box->ptr);
}

// A Lua table read as a map: its entries in the table's own (unspecified) order.
template <class K, class V>
OrderedMap<K, V> ReadMapTable(lua_State* L, int idx) {
    auto plain = MapStack<std::unordered_map<K, V>>::Get(L, idx);
    OrderedMap<K, V> out;
    for (auto& [k, v] : plain) out.Set(k, std::move(v));
    return out;
}

template <class K, class V>
struct Stack<OrderedMap<K, V>> : HeldByValue<OrderedMap<K, V>> {
    using M = OrderedMap<K, V>;
    using Held = M;
    static constexpr bool NILABLE = false;
    static M Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) == LUA_TTABLE) return ReadMapTable<K, V>(L, idx);
        if (MapView<K, V>* view = ToMapView<K, V>(L, idx)) return view->Items();
        TypeError(L, idx, "map or table");
    }
    static int Match(lua_State* L, int idx) {
        if (lua_type(L, idx) == LUA_TTABLE || lua_isnoneornil(L, idx)) return 1;
        return ToMapView<K, V>(L, idx) ? 2 : 0;
    }
    static std::string Name(lua_State*) { return "map"; }
    static void Push(lua_State* L, const M& m) { PushMapView<K, V>(L, MapView<K, V>(std::make_shared<M>(m))); }
    static void Push(lua_State* L, M&& m) { PushMapView<K, V>(L, MapView<K, V>(std::make_shared<M>(std::move(m)))); }
};

template <class K, class V>
struct Stack<std::shared_ptr<OrderedMap<K, V>>> : HeldByValue<std::shared_ptr<OrderedMap<K, V>>> {
    using M = OrderedMap<K, V>;
    using Ptr = std::shared_ptr<M>;
    using Held = Ptr;
    static constexpr bool NILABLE = true;
    static Ptr Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (lua_type(L, idx) == LUA_TTABLE) return std::make_shared<M>(ReadMapTable<K, V>(L, idx));
        if (MapView<K, V>* view = ToMapView<K, V>(L, idx)) {
            if (view->Shared()) return view->Shared();
            return std::make_shared<M>(view->Items());
        }
        TypeError(L, idx, "map or table");
    }
    static int Match(lua_State* L, int idx) { return Stack<M>::Match(L, idx); }
    static std::string Name(lua_State*) { return "map"; }
    static void Push(lua_State* L, const Ptr& p) {
        if (!p) lua_pushnil(L);
        else PushMapView<K, V>(L, MapView<K, V>(p));
    }
};

} // namespace engine::lua
