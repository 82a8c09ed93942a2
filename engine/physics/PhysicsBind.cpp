// The query statics of the 3D and 2D worlds. Hits that C++ hands back through an out parameter come back to
// scripts as the second result: `local ok, hit = Physics.Raycast(origin, direction, 10)`.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
using Distance = std::optional<float>;
using Mask = std::optional<int>;
using Triggers = std::optional<QueryTriggerInteraction>;
using Depth = std::optional<float>;

// Stands in when a script leaves out the trigger argument of a 3D query. The 2D queries take no
// such argument.
constexpr QueryTriggerInteraction GLOBAL = QueryTriggerInteraction::UseGlobal;

// A distance left out becomes infinity, while a given 0 stays 0, because value_or looks at whether
// there is a value and not at what it is.
float Far(Distance d) { return d.value_or(Mathf::Infinity); }
// With both depths left out the range runs from minus to plus infinity. Giving 2 as the low end
// alone yields 2 to infinity, since each end falls back by itself.
float MinDepth(Depth d) { return d.value_or(Physics2D::NEG_INF); }
float MaxDepth(Depth d) { return d.value_or(Physics2D::POS_INF); }
// A mask left out becomes ~(1 << 2), which is -5: every layer bit except bit 2. A given 0 is kept
// and selects no layer.
int Layers2D(Mask m) { return m.value_or(Physics2D::DefaultRaycastLayers); }
} // namespace

// A function pointer carries no default arguments, so the queries are wrapped in lambdas whose
// optional parameters put the defaults back. Raycast and RaycastAll are each registered twice
// under one name, once for an origin with a direction and once for a Ray.
void Physics::Bind(lua::ClassBuilder<Physics>& c) {
    c.Constant("IgnoreRaycastLayer", Physics::IgnoreRaycastLayer);
    c.Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers);
    c.Constant("AllLayers", Physics::AllLayers);
    c.StaticProperty("gravity", &Physics::gravity, &Physics::SetGravity);
    c.StaticProperty("queriesHitTriggers", &Physics::queriesHitTriggers, &Physics::SetQueriesHitTriggers);
    c.StaticProperty("queriesHitBackfaces", &Physics::queriesHitBackfaces, &Physics::SetQueriesHitBackfaces);
    c.StaticProperty("autoSimulation", &Physics::autoSimulation, &Physics::SetAutoSimulation);

    c.Static("Raycast", [](const Vector3& origin, const Vector3& direction, Distance d, Mask m, Triggers t) {
        RaycastHit hit;
        bool found = Physics::Raycast(origin, direction, hit, Far(d), m.value_or(DefaultRaycastLayers),
                                      t.value_or(GLOBAL));
        // The hit goes back even when nothing was found, so a script has to test the first result
        // before it reads the second.
        return std::make_tuple(found, hit);
    });
    c.Static("Raycast", [](const Ray& ray, Distance d, Mask m, Triggers t) {
        RaycastHit hit;
        bool found = Physics::Raycast(ray, hit, Far(d), m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
        return std::make_tuple(found, hit);
    });
    c.Static("RaycastAll", [](const Vector3& origin, const Vector3& direction, Distance d, Mask m, Triggers t) {
        return Physics::RaycastAll(origin, direction, Far(d), m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
    });
    c.Static("RaycastAll", [](const Ray& ray, Distance d, Mask m, Triggers t) {
        return Physics::RaycastAll(ray, Far(d), m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
    });
    // The two end points already fix the length, so the third argument is the mask here, where
    // Raycast has its distance.
    c.Static("Linecast", [](const Vector3& start, const Vector3& end, Mask m, Triggers t) {
        RaycastHit hit;
        bool found = Physics::Linecast(start, end, hit, m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
        return std::make_tuple(found, hit);
    });
    // With no mask given, the two 3D Overlap calls use AllLayers while CheckSphere and CheckBox
    // use DefaultRaycastLayers. Pass the same mask to both kinds when their answers must agree.
    c.Static("OverlapSphere", [](const Vector3& position, float radius, Mask m, Triggers t) {
        return Physics::OverlapSphere(position, radius, m.value_or(AllLayers), t.value_or(GLOBAL));
    });
    // The orientation comes before the mask. Left out, it becomes the identity and the box is not
    // rotated.
    c.Static("OverlapBox", [](const Vector3& center, const Vector3& halfExtents, std::optional<Quaternion> orientation,
                              Mask m, Triggers t) {
        return Physics::OverlapBox(center, halfExtents, orientation.value_or(Quaternion::identity),
                                   m.value_or(AllLayers), t.value_or(GLOBAL));
    });
    c.Static("CheckSphere", [](const Vector3& position, float radius, Mask m, Triggers t) {
        return Physics::CheckSphere(position, radius, m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
    });
    c.Static("CheckBox", [](const Vector3& center, const Vector3& halfExtents, std::optional<Quaternion> orientation,
                            Mask m, Triggers t) {
        return Physics::CheckBox(center, halfExtents, orientation.value_or(Quaternion::identity),
                                 m.value_or(DefaultRaycastLayers), t.value_or(GLOBAL));
    });
    // Leaving out the flag means true, so only an explicit false lifts the ignoring again.
    c.Static("IgnoreCollision", [](Collider* a, Collider* b, std::optional<bool> ignore) {
        Physics::IgnoreCollision(a, b, ignore.value_or(true));
    });
    c.Static("GetIgnoreCollision", &Physics::GetIgnoreCollision);
    c.Static("IgnoreLayerCollision", [](int layer1, int layer2, std::optional<bool> ignore) {
        Physics::IgnoreLayerCollision(layer1, layer2, ignore.value_or(true));
    });
    c.Static("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision);
    c.Static("IsTouching", &Physics::IsTouching);
    c.Static("SyncTransforms", &Physics::SyncTransforms);
    c.Static("Simulate", &Physics::Simulate);
}

// The 2D queries return their hit or collider directly, so scripts get one result here and not the
// flag and hit pair of the 3D Raycast. The order of the optional arguments is the distance where
// there is one, then the mask, then the low and high depth.
void Physics2D::Bind(lua::ClassBuilder<Physics2D>& c) {
    c.Constant("IgnoreRaycastLayer", Physics2D::IgnoreRaycastLayer);
    c.Constant("DefaultRaycastLayers", Physics2D::DefaultRaycastLayers);
    c.Constant("AllLayers", Physics2D::AllLayers);
    c.StaticProperty("gravity", &Physics2D::gravity, &Physics2D::SetGravity);
    c.StaticProperty("queriesHitTriggers", &Physics2D::queriesHitTriggers, &Physics2D::SetQueriesHitTriggers);
    c.StaticProperty("queriesStartInColliders", &Physics2D::queriesStartInColliders,
                     &Physics2D::SetQueriesStartInColliders);
    c.StaticProperty("autoSimulation", &Physics2D::autoSimulation, &Physics2D::SetAutoSimulation);

    c.Static("OverlapPoint", [](Vector2 point, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapPoint(point, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("OverlapPointAll", [](Vector2 point, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapPointAll(point, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("OverlapCircle", [](Vector2 point, float radius, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapCircle(point, radius, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("OverlapCircleAll", [](Vector2 point, float radius, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapCircleAll(point, radius, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("OverlapArea", [](Vector2 a, Vector2 b, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapArea(a, b, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("OverlapAreaAll", [](Vector2 a, Vector2 b, Mask m, Depth lo, Depth hi) {
        return Physics2D::OverlapAreaAll(a, b, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    // A script call with an origin, a direction and 10 becomes distance 10, mask -5 and depths
    // from minus to plus infinity.
    c.Static("Raycast", [](Vector2 origin, Vector2 direction, Distance d, Mask m, Depth lo, Depth hi) {
        return Physics2D::Raycast(origin, direction, Far(d), Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("RaycastAll", [](Vector2 origin, Vector2 direction, Distance d, Mask m, Depth lo, Depth hi) {
        return Physics2D::RaycastAll(origin, direction, Far(d), Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("Linecast", [](Vector2 start, Vector2 end, Mask m, Depth lo, Depth hi) {
        return Physics2D::Linecast(start, end, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    c.Static("LinecastAll", [](Vector2 start, Vector2 end, Mask m, Depth lo, Depth hi) {
        return Physics2D::LinecastAll(start, end, Layers2D(m), MinDepth(lo), MaxDepth(hi));
    });
    // No depth range is taken here, as the C++ query has none: a collider's depth sets the plane
    // in which the ray is tested against it.
    c.Static("GetRayIntersection", [](const Ray& ray, Distance d, Mask m) {
        return Physics2D::GetRayIntersection(ray, Far(d), Layers2D(m));
    });
    c.Static("GetRayIntersectionAll", [](const Ray& ray, Distance d, Mask m) {
        return Physics2D::GetRayIntersectionAll(ray, Far(d), Layers2D(m));
    });
    c.Static("IgnoreCollision", [](Collider2D* a, Collider2D* b, std::optional<bool> ignore) {
        Physics2D::IgnoreCollision(a, b, ignore.value_or(true));
    });
    c.Static("GetIgnoreCollision", &Physics2D::GetIgnoreCollision);
    c.Static("IgnoreLayerCollision", [](int layer1, int layer2, std::optional<bool> ignore) {
        Physics2D::IgnoreLayerCollision(layer1, layer2, ignore.value_or(true));
    });
    c.Static("GetIgnoreLayerCollision", &Physics2D::GetIgnoreLayerCollision);
    c.Static("IsTouching", &Physics2D::IsTouching);
    c.Static("SyncTransforms", &Physics2D::SyncTransforms);
    c.Static("Simulate", &Physics2D::Simulate);
}

namespace {
// Declared ahead because the two functions need each other: IsOwnClassTable compares against this
// address, and GetMaskOfNames calls IsOwnClassTable.
int GetMaskOfNames(lua_State* L);

// Whether the value at idx is the class table this function sits in (a call made with ':').
bool IsOwnClassTable(lua_State* L, int idx) {
    // Also covers a call without arguments, as lua_istable is false for an empty slot. Reading a
    // field of a value that can't be indexed would raise a Lua error.
    if (!lua_istable(L, idx)) return false;
    lua_getfield(L, idx, "GetMask");
    // A plain table of names has no such field, so lua_tocfunction gives null and the test fails.
    // The result is taken before the pop, which leaves the stack as it was.
    const bool own = lua_tocfunction(L, -1) == &GetMaskOfNames;
    lua_pop(L, 1);
    return own;
}

// Every string argument, or the strings of a table given alone.
int GetMaskOfNames(lua_State* L) {
    std::vector<std::string> names;
    // For LayerMask:GetMask("A", "B") the class table is argument 1, so first is 2, n is 3 and the
    // names are arguments 2 and 3. With a dot, first is 1 and n is 2.
    const int first = IsOwnClassTable(L, 1) ? 2 : 1;
    const int n = lua_gettop(L);
    // Only a table that is the sole argument is read as a list. A table followed by more arguments
    // goes to the other branch and raises an error there.
    if (n == first && lua_istable(L, first)) {
        const auto count = static_cast<lua_Integer>(lua_rawlen(L, first));
        for (lua_Integer i = 1; i <= count; ++i) {
            lua_rawgeti(L, first, i);
            // The type test skips entries that are not strings, numbers included. The text is
            // copied into names before the pop, because Lua guarantees the pointer only while the
            // value is on the stack.
            if (lua_type(L, -1) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    } else {
        // Unlike the list form, this raises an error for a wrong type and accepts a number as its
        // text. With no arguments the loop doesn't run and the mask is made from an empty list.
        for (int i = first; i <= n; ++i) names.emplace_back(luaL_checkstring(L, i));
    }
    lua_pushinteger(L, LayerMask::GetMask(names));
    return 1;
}
} // namespace

void LayerMask::Bind(lua::ClassBuilder<LayerMask>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<int>();
    c.Field("value", &LayerMask::value);
    // Registered as this very function, because IsOwnClassTable recognises the class table by its
    // address. Behind a wrapping lambda, a call with ':' would have its class table taken for an
    // argument.
    c.Static("GetMask", &GetMaskOfNames);
    c.Static("NameToLayer", [](const std::string& name) { return LayerMask::NameToLayer(name); });
    c.Static("LayerToName", &LayerMask::LayerToName);
    c.Static("SetLayerName", &LayerMask::SetLayerName);
    c.Method("Contains", &LayerMask::Contains);
}

} // namespace engine
