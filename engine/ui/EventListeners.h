#pragma once
// A control's event as scripts see it: `button.onClick:AddListener(fn)`, `RemoveListener(fn)` (the same
// function comes off), `RemoveAllListeners()` and `Invoke(...)`. It is a small copy naming the event and the
// object that owns it; using it once that object is destroyed raises an error. Handlers added from a script
// run in protected mode and are removed when the script's interpreter closes, like those of any bound event.
#include <memory>
#include <string>
#include <utility>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Object.h"

struct lua_State;

namespace engine {

template <class... A>
class EventListeners {
public:
    EventListeners(Event<A...>* event, std::shared_ptr<ObjectLife> ownerLife, const char* name)
        : m_event(event), m_ownerLife(std::move(ownerLife)), m_name(name) {}

    bool OwnerAlive() const { return m_ownerLife && m_ownerLife->alive; }
    // The event; throws NullReferenceError once its owner is destroyed.
    Event<A...>& event() const {
        if (!OwnerAlive())
            throw NullReferenceError(std::string("the owner of event '") + m_name + "' has been destroyed");
        return *m_event;
    }
    const char* name() const { return m_name; }
    const std::shared_ptr<ObjectLife>& ownerLife() const { return m_ownerLife; }

    // Defined in EventListenersBind.h.
    static void Bind(lua::ClassBuilder<EventListeners>& c);

private:
    static int AddListener(lua_State* L);
    static int RemoveListener(lua_State* L);

    Event<A...>* m_event;
    std::shared_ptr<ObjectLife> m_ownerLife;
    const char* m_name;
};

} // namespace engine
