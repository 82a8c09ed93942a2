#pragma once
// An engine::Event as scripts see it: a value with Add(fn) and Remove(fn), where Remove matches the same
// function (by identity) that Add was given. `ev("+", fn)`, `ev("-", fn)` and `obj.onX = obj.onX + fn` work too.
// A handler added from a script runs in protected mode (an error is logged, the other handlers still run);
// when the interpreter closes, its handlers are removed from every event that still exists, and any handler
// left behind does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <lua.hpp>

#include "engine/lua/BindingContext.h"
#include "engine/lua/Candidate.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Stack.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Log.h"

namespace engine::lua {

class EventProxyBase {
public:
    explicit EventProxyBase(std::string name) : m_name(std::move(name)) {}
    virtual ~EventProxyBase() = default;
    virtual bool Alive() const = 0;
    virtual const void* Id() const = 0;
    virtual void Add(lua_State* L, int fnIndex) = 0;
    virtual bool Remove(lua_State* L, int fnIndex) = 0;
    const std::string& Name() const { return m_name; }

protected:
    std::string m_name;
};

// Who keeps the event alive: nothing (a static event), an engine object, a shared object, or the userdata
// the event lives in (a copy owned by Lua, whose handlers go with it).
enum class EventOwner { Static, Object, Shared, Lua };

template <class... A>
class EventProxy final : public EventProxyBase {
public:
    EventProxy(engine::Event<A...>* event, std::string name, EventOwner owner,
               std::shared_ptr<engine::ObjectLife> life = {}, std::weak_ptr<void> shared = {})
        : EventProxyBase(std::move(name)), m_event(event), m_owner(owner), m_life(std::move(life)),
          m_shared(std::move(shared)) {}

    bool Alive() const override {
        switch (m_owner) {
        case EventOwner::Object: return m_life && m_life->alive;
        case EventOwner::Shared: return !m_shared.expired();
        default: return true;
        }
    }
    const void* Id() const override { return m_event; }

    void Add(lua_State* L, int fnIndex) override {
        BindingContext* ctx = BindingContext::From(L);
        engine::LuaFunction fn(L, fnIndex);
        engine::HandlerKey key{ctx->Life().get(), lua_topointer(L, fnIndex)};
        m_event->Add(
            [fn, name = m_name](A... args) {
                engine::LuaCallResult r = fn.Call(args...);
                if (!r.ok && fn.IsValid())
                    engine::Log::Error("Lua handler of event '" + name + "' failed: " + r.error + "\n" + r.traceback);
            },
            key);
        if (m_owner == EventOwner::Lua) return;
        auto* event = m_event;
        ctx->LinkEvent(
            event, [owner = m_owner, life = m_life, shared = m_shared] {
                if (owner == EventOwner::Object) return life && life->alive;
                if (owner == EventOwner::Shared) return !shared.expired();
                return true;
            },
            [event](const void* owner) { event->RemoveOwner(owner); });
    }
    bool Remove(lua_State* L, int fnIndex) override {
        engine::HandlerKey key{BindingContext::From(L)->Life().get(), lua_topointer(L, fnIndex)};
        return m_event->Remove(key);
    }

private:
    engine::Event<A...>* m_event;
    EventOwner m_owner;
    std::shared_ptr<engine::ObjectLife> m_life;
    std::weak_ptr<void> m_shared;
};

// Pushes an event value; pinIndex (when not 0) is the userdata the event belongs to, kept alive by it.
void PushEventProxy(lua_State* L, std::unique_ptr<EventProxyBase> proxy, int pinIndex = 0);
// The event value at idx, or null.
EventProxyBase* ToEventProxy(lua_State* L, int idx);
// Creates the metatable shared by all event values; answers its registry reference.
int CreateEventMetatable(lua_State* L);

template <class T, class... A>
Candidate EventGetterCandidate(engine::Event<A...> T::*member, std::string name) {
    struct Data {
        engine::Event<A...> T::*member;
        std::string name;
    };
    struct Thunk {
        static int Invoke(lua_State* L, void* data, int base) {
            auto* d = static_cast<Data*>(data);
            return Guard(L, [&] {
                T* self = CheckInstance<T>(L, base);
                BoxHeader* box = ToBox(L, base);
                std::unique_ptr<EventProxyBase> proxy;
                auto* event = &(self->*(d->member));
                if (box->kind == BoxKind::Object)
                    proxy = std::make_unique<EventProxy<A...>>(event, d->name, EventOwner::Object,
                                                                static_cast<ObjectBox*>(box)->ref.LifeToken());
                else if (box->kind == BoxKind::Shared)
                    proxy = std::make_unique<EventProxy<A...>>(event, d->name, EventOwner::Shared, nullptr,
                                                                static_cast<SharedBox*>(box)->sp);
                else
                    proxy = std::make_unique<EventProxy<A...>>(event, d->name, EventOwner::Lua);
                PushEventProxy(L, std::move(proxy), base);
                return 1;
            });
        }
        static int Score(lua_State*, int, int) { return 0; }
    };
    Candidate c;
    c.invoke = &Thunk::Invoke;
    c.score = &Thunk::Score;
    c.data = std::make_shared<Data>(Data{member, std::move(name)});
    return c;
}

// Assigning an event accepts only the event itself (as `obj.onX = obj.onX + fn` does).
template <class T, class... A>
Candidate EventSetterCandidate(engine::Event<A...> T::*member, std::string name) {
    struct Data {
        engine::Event<A...> T::*member;
        std::string name;
    };
    struct Thunk {
        static int Invoke(lua_State* L, void* data, int base) {
            auto* d = static_cast<Data*>(data);
            T* self = CheckInstance<T>(L, base);
            EventProxyBase* proxy = ToEventProxy(L, base + 1);
            if (!proxy || proxy->Id() != &(self->*(d->member)))
                return luaL_error(L, "event '%s' changes only through Add and Remove", d->name.c_str());
            return 0;
        }
        static int Score(lua_State*, int, int) { return 0; }
    };
    Candidate c;
    c.invoke = &Thunk::Invoke;
    c.score = &Thunk::Score;
    c.minArgs = c.maxArgs = 1;
    c.data = std::make_shared<Data>(Data{member, std::move(name)});
    return c;
}

template <class... A>
void PushStaticEvent(lua_State* L, engine::Event<A...>* event, const std::string& name) {
    PushEventProxy(L, std::make_unique<EventProxy<A...>>(event, name, EventOwner::Static));
}

template <class... A>
void PushOwnedStaticEvent(lua_State* L, engine::Event<A...>* event, const std::string& name, std::weak_ptr<void> owner) {
    PushEventProxy(L, std::make_unique<EventProxy<A...>>(event, name, EventOwner::Shared, nullptr, std::move(owner)));
}

} // namespace engine::lua
