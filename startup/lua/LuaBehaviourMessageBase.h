#pragma once
// The base of the physics message forwarders that LuaBehaviour adds: each binds its functions from the
// behaviour's instance when set up and calls them with the instance and the message's argument.
#include "engine/lua/BindFwd.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "startup/lua/LuaBehaviour.h"

class LuaBehaviourMessageBase : public engine::Component {
public:
    engine::Ref<LuaBehaviour> mLuaBehaviour;

    virtual void Setup(LuaBehaviour* luaBehaviour);

    static void Bind(engine::lua::ClassBuilder<LuaBehaviourMessageBase>& c);

protected:
    // The instance's function of that name, or an empty one.
    engine::LuaFunction BindFunction(const char* name) const;
    template <class A>
    void Forward(const engine::LuaFunction& fn, const A& argument) const {
        if (LuaBehaviour* b = mLuaBehaviour.Get()) b->CallInstance(fn, argument);
    }
};
