#pragma once
// The script face of EventListeners, and the property that shows a control's event member as one.
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/EventListeners.h"

namespace engine {

template <class... A>
int EventListeners<A...>::AddListener(lua_State* L) {
    auto* self = lua::CheckInstance<EventListeners>(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    if (!self->OwnerAlive()) return luaL_error(L, "the owner of event '%s' has been destroyed", self->m_name);
    lua::EventProxy<A...> proxy(self->m_event, self->m_name, lua::EventOwner::Object, self->m_ownerLife);
    return lua::Guard(L, [&] {
        proxy.Add(L, 2);
        return 0;
    });
}

template <class... A>
int EventListeners<A...>::RemoveListener(lua_State* L) {
    auto* self = lua::CheckInstance<EventListeners>(L, 1);
    bool removed = false;
    if (lua_type(L, 2) == LUA_TFUNCTION && self->OwnerAlive()) {
        lua::EventProxy<A...> proxy(self->m_event, self->m_name, lua::EventOwner::Object, self->m_ownerLife);
        removed = proxy.Remove(L, 2);
    }
    lua_pushboolean(L, removed);
    return 1;
}

template <class... A>
void EventListeners<A...>::Bind(lua::ClassBuilder<EventListeners>& c) {
    c.ValueType();
    c.Method("AddListener", &EventListeners::AddListener);
    c.Method("RemoveListener", &EventListeners::RemoveListener);
    // The same calls under the names every other bound event answers to.
    c.Method("Add", &EventListeners::AddListener);
    c.Method("Remove", &EventListeners::RemoveListener);
    // Every handler, C++ ones included, as the toolkit's own event does.
    c.Method("RemoveAllListeners", [](const EventListeners& e) { e.event().Clear(); });
    c.Method("Invoke", [](const EventListeners& e, A... args) { e.event().Invoke(args...); });
}

// `obj.name` answers the listeners of the event member (read-only: the event itself never changes).
template <class T, class C, class... A>
void ListenersProperty(lua::ClassBuilder<T>& c, const char* name, Event<A...> C::*member) {
    Event<A...> T::*own = member;
    c.Property(name, [own, name](T& self) { return EventListeners<A...>(&(self.*own), self.Life(), name); });
}

} // namespace engine
