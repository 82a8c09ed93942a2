/*
 * Keeps the hand-in function, the list it filled and the armed flag together in one service of the
 * current runtime. SetClassList and Arm may come in either order, but Prepare registers nothing
 * until both have happened. Without a current runtime the setters do nothing and the queries
 * answer false.
 */
#include "startup/lua/LuaClassHook.h"

#include <memory>

#include "engine/lua/ClassList.h"
#include "engine/runtime/Runtime.h"

namespace {

struct HookState {
    LuaClassHook::AddClasses addClasses;
    std::shared_ptr<engine::lua::ClassList> composed; // built once per hand-in
    bool armed = false;
};

HookState* State() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->Service<HookState>() : nullptr;
}

} // namespace

void LuaClassHook::SetClassList(AddClasses addClasses) {
    if (HookState* s = State()) {
        s->addClasses = std::move(addClasses);
        s->composed.reset();
    }
}

void LuaClassHook::Arm() {
    if (HookState* s = State()) s->armed = true;
}

bool LuaClassHook::IsArmed() {
    HookState* s = State();
    return s && s->armed;
}

bool LuaClassHook::Prepare(engine::LuaState& state) {
    HookState* s = State();
    if (!s || !s->armed || !s->addClasses) return false;
    // Filled on first use, then shared by later interpreters until SetClassList drops it.
    if (!s->composed) {
        s->composed = std::make_shared<engine::lua::ClassList>();
        s->addClasses(*s->composed);
    }
    return s->composed->RegisterInto(state);
}
