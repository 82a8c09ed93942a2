/*
 * Binds four engine math types into a Lua state as value types, each with just the constructors,
 * fields and functions its lambda lists. The classes are gathered in a local ClassList first and
 * then enter the state through one RegisterInto call, whose result goes back to the caller.
 */
#pragma once
// Value types for scripts that cross vectors, for as long as the math module lists none of its own; once it
// does, this adds nothing.
#include "engine/lua/Lua.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace luatest {

inline bool AddMathStandIns(engine::LuaState& lua) {
    using engine::lua::ClassBuilder;
    // Vector3 answers for the whole set: if it is already bound, none of the four is added and the
    // call still returns true, so repeating it on one state is harmless.
    if (lua.Bindings()->Find<engine::Vector3>()) return true;
    engine::lua::ClassList l;
    l.Add<engine::Vector2>("Vector2", [](ClassBuilder<engine::Vector2>& c) {
        c.ValueType();
        c.Constructor<float, float>();
        c.Field("x", &engine::Vector2::x);
        c.Field("y", &engine::Vector2::y);
    });
    l.Add<engine::Vector3>("Vector3", [](ClassBuilder<engine::Vector3>& c) {
        c.ValueType();
        c.Constructor<>();
        c.Constructor<float, float, float>();
        c.Field("x", &engine::Vector3::x);
        c.Field("y", &engine::Vector3::y);
        c.Field("z", &engine::Vector3::z);
        c.Meta("__add", [](const engine::Vector3& a, const engine::Vector3& b) { return a + b; });
        c.Meta("__eq", [](const engine::Vector3& a, const engine::Vector3& b) { return a == b; });
    });
    l.Add<engine::Quaternion>("Quaternion", [](ClassBuilder<engine::Quaternion>& c) {
        c.ValueType();
        c.Static("Euler", [](float x, float y, float z) { return engine::Quaternion::Euler(x, y, z); });
        c.Property("eulerAngles", &engine::Quaternion::EulerAngles);
    });
    l.Add<engine::Rect>("Rect", [](ClassBuilder<engine::Rect>& c) { c.ValueType(); });
    return l.RegisterInto(lua);
}

} // namespace luatest
