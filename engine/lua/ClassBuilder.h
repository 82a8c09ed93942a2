#pragma once
// The binding layer's front: each class that scripts reach lists its script API in one static Bind function
// next to the class, and a ClassList registers a list of classes into an interpreter.
//
//   // Player.h                                      // Player.cpp (or the header)
//   class Player : public engine::Object {           void Player::Bind(engine::lua::ClassBuilder<Player>& c) {
//   public:                                              c.Base<engine::Object>();
//       enum class Mood { Calm, Angry };                 c.Constructor([](std::string n) { return Spawn(n); });
//       static Player* Spawn(std::string name);          c.Method("Heal", &Player::Heal);
//       int Heal(int amount);                            c.Method("Say", engine::lua::Overload<void(const std::string&)>(&Player::Say));
//       void Say(const std::string& text);               c.Method("Say", engine::lua::Overload<void(int)>(&Player::Say));
//       void Say(int number);                            c.Method("TryGetScore", &Player::TryGetScore); // (ok, score)
//       bool TryGetScore(int& score) const;              c.Static("Find", &Player::Find);
//       static Player* Find(const std::string& name);    c.Property("health", &Player::health, &Player::SetHealth);
//       int health() const;                              c.Field("speed", &Player::speed);
//       void SetHealth(int value);                       c.Event("onHit", &Player::onHit);
//       float speed = 1.0f;                              c.StaticEvent("OnAnyHit", &Player::OnAnyHit);
//       engine::Event<int> onHit;                        c.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
//       static inline engine::Event<> OnAnyHit;          c.Constant("MAX_LEVEL", 99);
//       static void Bind(engine::lua::ClassBuilder<Player>& c);   c.Method("Greet", [](Player& p) { p.Say("hi"); }); // extension
//   };                                               }
//   // An event kept in an object shared with its owner (a run's state), held weakly by the event value:
//   c.StaticEvent("OnRunEnd", runState /* std::shared_ptr<RunState> */, &RunState::onRunEnd);
//   // A map field (engine::lua::OrderedMap) reads as a live map, like a vector field as a live list:
//   c.Field("scores", &Player::scores);   // p.scores["ann"] = 3, p.scores:ContainsKey("ann"), pairs(p.scores)
//
//   engine::lua::ClassList classes;
//   classes.Add<Player>("Game.Player");   // the global table Game.Player
//   classes.RegisterInto(interpreter);    // the same list can go into several interpreters
//
// From Lua: `local p = Game.Player("ann")`, `p:Heal(5)`, `p.health = 3`, `local ok, s = p:TryGetScore()`,
// `p.onHit:Add(f)`, `p.onHit:Remove(f)`, `Game.Player.Find("ann")`, `Game.Player.Mood.Angry`, `p:IsNull()`.
//
// Rules that scripts see:
// - A class is a real global table (nested names make nested tables) holding its static functions, constants,
//   enum tables and static events, so `pairs` lists them and copies keep working; static properties are read
//   through the table and listed by `pairs` with their current values.
// - Static functions do not need `self`: call them with '.'. Called with ':' on their own class table they
//   drop that table, so both `Cls.F(x)` and `Cls:F(x)` work; with ':' on a copy the copy is passed as the
//   first argument (and usually fails the type check).
// - Overloads of one name are chosen by the number of arguments, then by how their Lua types fit, then by
//   registration order. Out parameters (non-const references) come back as extra results.
// - Methods and properties are inherited from the bases named with Base<B>(); every engine object has IsNull(),
//   true once the object is destroyed, after which any other member access raises an error.
// - Call ValueType() first for classes that scripts copy (vectors, colours, rects): constructors then build
//   copies; other plain classes are built as shared objects.
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/BindingContext.h"
#include "engine/lua/Candidate.h"
#include "engine/lua/Invoker.h"
#include "engine/lua/ListView.h"
#include "engine/lua/MapView.h"
#include "engine/lua/Stack.h"
#include "engine/runtime/Event.h"

namespace engine::lua {

template <class T, class... A>
Candidate EventGetterCandidate(engine::Event<A...> T::*member, std::string name);
template <class T, class... A>
Candidate EventSetterCandidate(engine::Event<A...> T::*member, std::string name);
template <class... A>
void PushStaticEvent(lua_State* L, engine::Event<A...>* event, const std::string& name);
template <class... A>
void PushOwnedStaticEvent(lua_State* L, engine::Event<A...>* event, const std::string& name, std::weak_ptr<void> owner);

template <class T>
inline constexpr bool IS_EVENT = false;
template <class... A>
inline constexpr bool IS_EVENT<engine::Event<A...>> = true;

template <class T, class V>
struct FieldAccess {
    static int Get(lua_State* L, void* data, int base) {
        auto member = *static_cast<V T::**>(data);
        return Guard(L, [&] {
            T* self = CheckInstance<T>(L, base);
            if constexpr (IS_VECTOR<V>) {
                using E = typename V::value_type;
                BoxHeader* box = ToBox(L, base);
                std::shared_ptr<engine::ObjectLife> life;
                if (box->kind == BoxKind::Object) life = static_cast<ObjectBox*>(box)->ref.LifeToken();
                PushListView<E>(L, ListView<E>(&(self->*member), std::move(life)), base);
                return 1;
            } else if constexpr (IS_ORDERED_MAP<V>) {
                using MK = typename V::key_type;
                using MV = typename V::mapped_type;
                BoxHeader* box = ToBox(L, base);
                std::shared_ptr<engine::ObjectLife> life;
                if (box->kind == BoxKind::Object) life = static_cast<ObjectBox*>(box)->ref.LifeToken();
                PushMapView<MK, MV>(L, MapView<MK, MV>(&(self->*member), std::move(life)), base);
                return 1;
            } else {
                return PushResult(L, self->*member);
            }
        });
    }
    static int Set(lua_State* L, void* data, int base) {
        auto member = *static_cast<V T::**>(data);
        return Guard(L, [&] {
            T* self = CheckInstance<T>(L, base);
            Arg<V> value(L, base + 1);
            self->*member = value.Take();
            return 0;
        });
    }
    static int Score(lua_State*, int, int) { return 0; }
};

template <class V>
struct StaticFieldAccess {
    static int Get(lua_State* L, void* data, int) {
        V* var = *static_cast<V**>(data);
        return Guard(L, [&] {
            if constexpr (IS_VECTOR<V>) {
                using E = typename V::value_type;
                PushListView<E>(L, ListView<E>(var, nullptr));
                return 1;
            } else if constexpr (IS_ORDERED_MAP<V>) {
                PushMapView<typename V::key_type, typename V::mapped_type>(L, {var, nullptr});
                return 1;
            } else {
                return PushResult(L, *var);
            }
        });
    }
    static int Set(lua_State* L, void* data, int base) {
        V* var = *static_cast<V**>(data);
        return Guard(L, [&] {
            Arg<V> value(L, base);
            *var = value.Take();
            return 0;
        });
    }
    static int Score(lua_State*, int, int) { return 0; }
};

template <class T>
class ClassBuilder {
public:
    ClassBuilder(BindingContext& ctx, ClassInfo& info) : m_ctx(ctx), m_info(info) {}

    lua_State* State() const { return m_ctx.State(); }
    ClassInfo& Info() { return m_info; }

    // Constructors build copies (for small value types: vectors, colours, rects). Call it first.
    ClassBuilder& ValueType() {
        m_info.isValue = true;
        return Touch();
    }

    // Inherits B's methods, properties and operators; lets a T stand where a B is expected.
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base class");
        m_info.bases.push_back({TypeSlot<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        return Touch();
    }

    // `Cls(a...)`: T(a...) as a copy (value types) or std::make_shared<T>(a...).
    template <class... A>
    ClassBuilder& Constructor() {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            static_assert(ALWAYS_FALSE<T>, "engine objects are made by a factory: Constructor(factory)");
        } else {
            if constexpr (std::is_move_constructible_v<T>) {
                if (m_info.isValue) {
                    m_info.draft.constructors.push_back(MakeStatic(+[](A... a) { return T(std::forward<A>(a)...); }));
                    return Touch();
                }
            }
            m_info.draft.constructors.push_back(
                MakeStatic(+[](A... a) { return std::make_shared<T>(std::forward<A>(a)...); }));
        }
        return Touch();
    }
    // `Cls(...)` through any callable answering a T, std::shared_ptr<T>, T* or Ref<T>; may be given again
    // as an overload.
    template <class F>
    ClassBuilder& Constructor(F factory) {
        m_info.draft.constructors.push_back(MakeStatic(std::move(factory)));
        return Touch();
    }

    // `obj:Name(...)`: a member function of T or a base, or a callable taking the receiver first (which is
    // also how extension methods are added). Registering a name again adds an overload.
    template <class F>
    ClassBuilder& Method(const char* name, F f) {
        m_info.draft.methods.Add(name, MakeMethod<T>(std::move(f)));
        return Touch();
    }
    // A hand-written C function, receiving the receiver at index 1.
    ClassBuilder& Method(const char* name, lua_CFunction f) {
        m_info.draft.rawMethods.push_back({name, f});
        return Touch();
    }

    // `Cls.Name(...)`: a static member or free function, or any callable.
    template <class F>
    ClassBuilder& Static(const char* name, F f) {
        m_info.draft.statics.Add(name, MakeStatic(std::move(f)));
        return Touch();
    }
    ClassBuilder& Static(const char* name, lua_CFunction f) {
        m_info.draft.rawStatics.push_back({name, f});
        return Touch();
    }

    // `obj.name` read and written straight on the member (a vector member reads as a live list).
    template <class V, class C>
    ClassBuilder& Field(const char* name, V C::*baseMember) {
        static_assert(std::is_base_of_v<C, T>, "a member of another class");
        V T::*member = baseMember;
        if constexpr (IS_EVENT<V>) {
            return Event(name, member);
        } else {
            m_info.draft.getters.Set(name, FieldCandidate<V>(&FieldAccess<T, V>::Get, member, 0));
            m_info.draft.setters.Set(name, FieldCandidate<V>(&FieldAccess<T, V>::Set, member, 1));
            return Touch();
        }
    }
    template <class V, class C>
    ClassBuilder& ReadOnlyField(const char* name, V C::*baseMember) {
        static_assert(std::is_base_of_v<C, T>, "a member of another class");
        V T::*member = baseMember;
        m_info.draft.getters.Set(name, FieldCandidate<V>(&FieldAccess<T, V>::Get, member, 0));
        return Touch();
    }

    // `obj.name` through a getter (member function or callable taking the receiver) and an optional setter.
    template <class G>
    ClassBuilder& Property(const char* name, G getter) {
        m_info.draft.getters.Set(name, MakeMethod<T>(std::move(getter)));
        return Touch();
    }
    template <class G, class S>
    ClassBuilder& Property(const char* name, G getter, S setter) {
        m_info.draft.getters.Set(name, MakeMethod<T>(std::move(getter)));
        m_info.draft.setters.Set(name, MakeMethod<T>(std::move(setter)));
        return Touch();
    }

    // `Cls.name` on a static variable, read and written (a vector reads as a live list).
    template <class V>
    ClassBuilder& StaticField(const char* name, V* variable) {
        m_info.draft.staticGetters.Set(name, StaticFieldCandidate(&StaticFieldAccess<V>::Get, variable, 0));
        if constexpr (!std::is_const_v<V>)
            m_info.draft.staticSetters.Set(name, StaticFieldCandidate(&StaticFieldAccess<V>::Set, variable, 1));
        return Touch();
    }
    template <class V>
    ClassBuilder& ReadOnlyStaticField(const char* name, V* variable) {
        m_info.draft.staticGetters.Set(name, StaticFieldCandidate(&StaticFieldAccess<V>::Get, variable, 0));
        return Touch();
    }
    template <class G>
    ClassBuilder& StaticProperty(const char* name, G getter) {
        m_info.draft.staticGetters.Set(name, MakeStatic(std::move(getter)));
        return Touch();
    }
    template <class G, class S>
    ClassBuilder& StaticProperty(const char* name, G getter, S setter) {
        m_info.draft.staticGetters.Set(name, MakeStatic(std::move(getter)));
        m_info.draft.staticSetters.Set(name, MakeStatic(std::move(setter)));
        return Touch();
    }

    // `obj.onX:Add(fn)` / `obj.onX:Remove(fn)` on an engine::Event member.
    template <class C, class... A>
    ClassBuilder& Event(const char* name, engine::Event<A...> C::*baseMember) {
        static_assert(std::is_base_of_v<C, T>, "a member of another class");
        engine::Event<A...> T::*member = baseMember;
        m_info.draft.getters.Set(name, EventGetterCandidate<T>(member, name));
        m_info.draft.setters.Set(name, EventSetterCandidate<T>(member, name));
        return Touch();
    }
    // `Cls.OnX:Add(fn)` on a static engine::Event; the event value sits in the class table.
    template <class... A>
    ClassBuilder& StaticEvent(const char* name, engine::Event<A...>* event) {
        std::string n = name;
        m_info.draft.values.push_back({n, [event, n](lua_State* L) { PushStaticEvent(L, event, n); }});
        return Touch();
    }
    // `Cls.OnX:Add(fn)` on an event the class keeps in a shared object (the state of one run, say): the event
    // value holds the owner weakly, so a script that outlives the owner gets an error from Add, never a
    // dangling event; while the owner lives, closing the interpreter removes its handlers.
    template <class O, class... A>
    ClassBuilder& StaticEvent(const char* name, const std::shared_ptr<O>& owner, engine::Event<A...> O::*member) {
        std::string n = name;
        engine::Event<A...>* event = &((*owner).*member);
        std::weak_ptr<void> weak = owner;
        m_info.draft.values.push_back(
            {n, [event, weak, n](lua_State* L) { PushOwnedStaticEvent(L, event, n, weak); }});
        return Touch();
    }

    // `Cls.NAME`: a value stored in the class table.
    template <class V>
    ClassBuilder& Constant(const char* name, V value) {
        m_info.draft.values.push_back({name, [value](lua_State* L) { PushResult(L, value); }});
        return Touch();
    }

    // `Cls.Name.Member`: a table of named integers (an enumeration's values cross as integers).
    template <class E>
    ClassBuilder& Enum(const char* name, std::initializer_list<std::pair<const char*, E>> members) {
        std::vector<std::pair<std::string, lua_Integer>> list;
        for (const auto& [memberName, value] : members) list.push_back({memberName, static_cast<lua_Integer>(value)});
        m_info.draft.values.push_back({name, [list](lua_State* L) {
                                           lua_createtable(L, 0, static_cast<int>(list.size()));
                                           for (const auto& [n, v] : list) {
                                               lua_pushinteger(L, v);
                                               lua_setfield(L, -2, n.c_str());
                                           }
                                       }});
        return Touch();
    }

    // A metamethod ("__add", "__sub", "__mul", "__div", "__unm", "__eq", "__lt", "__le", "__len",
    // "__concat", "__tostring"): a callable taking the operands; several callables give overloads
    // (Vector * number and number * Vector).
    template <class F>
    ClassBuilder& Meta(const char* name, F f) {
        m_info.draft.metas.Add(name, MakeStatic(std::move(f)));
        return Touch();
    }

    // `obj[i]` for number keys: get(receiver, index) and set(receiver, index, value).
    template <class G, class S>
    ClassBuilder& Indexer(G get, S set) {
        m_info.draft.indexGet = {MakeMethod<T>(std::move(get))};
        m_info.draft.indexSet = {MakeMethod<T>(std::move(set))};
        return Touch();
    }
    // `obj[key]` for keys of any type that name no member (maps): get(receiver, key) and set(receiver, key,
    // value); number keys go to Indexer first when the class has one.
    template <class G, class S>
    ClassBuilder& KeyIndexer(G get, S set) {
        m_info.draft.keyGet = {MakeMethod<T>(std::move(get))};
        m_info.draft.keySet = {MakeMethod<T>(std::move(set))};
        return Touch();
    }

private:
    ClassBuilder& Touch() {
        m_info.pending = true;
        return *this;
    }
    template <class V>
    static Candidate FieldCandidate(InvokeFn invoke, V T::*member, int args) {
        Candidate c;
        c.invoke = invoke;
        c.score = &FieldAccess<T, V>::Score;
        c.minArgs = c.maxArgs = args;
        c.data = std::make_shared<V T::*>(member);
        return c;
    }
    template <class V>
    static Candidate StaticFieldCandidate(InvokeFn invoke, V* variable, int args) {
        Candidate c;
        c.invoke = invoke;
        c.score = &StaticFieldAccess<V>::Score;
        c.minArgs = c.maxArgs = args;
        c.data = std::make_shared<V*>(variable);
        return c;
    }

    BindingContext& m_ctx;
    ClassInfo& m_info;
};

// The list class of T in this interpreter, registered on first use.
template <class T>
const ClassInfo* ListClass(lua_State* L) {
    BindingContext* ctx = BindingContext::From(L);
    if (ClassInfo* cls = ctx->Find<ListView<T>>(); cls && cls->built) return cls;
    ClassInfo& info = ctx->Declare(TypeSlot<ListView<T>>(), typeid(ListView<T>), "", false, nullptr);
    info.name = "List<" + Stack<T>::Name(L) + ">";
    ClassBuilder<ListView<T>> builder(*ctx, info);
    ListView<T>::Bind(builder);
    ctx->BuildPending(L);
    return &info;
}

template <class T>
void PushListView(lua_State* L, ListView<T> view, int pinIndex) {
    if (pinIndex) pinIndex = lua_absindex(L, pinIndex);
    const ClassInfo* cls = ListClass<T>(L);
    const std::size_t held = view.Shared() ? view.Shared()->capacity() * sizeof(T) : 0;
    NewValueBox<ListView<T>>(L, cls, 1, std::move(view));
    if (held) BindingContext::From(L)->AccountHeld(L, held);
    if (pinIndex) {
        lua_pushvalue(L, pinIndex);
        lua_setiuservalue(L, -2, 1);
    }
}

} // namespace engine::lua

#include "engine/lua/EventProxy.h"
