// Object's script face: names, ids, copies, destruction and finding components by type.
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptComponentType.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {

// Lets a nil parent pass through as a null object.
SceneObject* ObjectOf(Transform* t) { return t ? t->gameObject() : nullptr; }

// Copies a scene object, a component's whole object (answering the copy's matching component) or a template.
Object* InstantiateAny(Object* original, Transform* parent, bool worldPositionStays, const Vector3* position,
                       const Quaternion* rotation) {
    // Position and rotation come as a pair: rotation is dereferenced whenever position is set, so
    // callers pass both or neither. The casts below then pick the kind of copy from the object's
    // real class, and anything else is refused by name.
    if (!original) throw std::invalid_argument("The Object you want to instantiate is null.");
    SceneObject* into = ObjectOf(parent);
    auto copyOf = [&](SceneObject* go) {
        return position ? Instantiate(go, *position, *rotation, into) : Instantiate(go, into, worldPositionStays);
    };
    if (auto* go = dynamic_cast<SceneObject*>(original)) return copyOf(go);
    if (auto* c = dynamic_cast<Component*>(original)) {
        // Copying works on whole objects, so a component without an owner has nothing to copy.
        if (!c->gameObject()) throw std::invalid_argument("Instantiate: the component belongs to no object");
        return MatchingComponent(c->gameObject(), c, copyOf(c->gameObject()));
    }
    if (auto* t = dynamic_cast<Template*>(original))
        return position ? Instantiate(*t, *position, *rotation, into) : Instantiate(*t, into, worldPositionStays);
    throw std::invalid_argument("Instantiate: '" + original->name + "' is not a scene object, component or template");
}

// FindObjectsOfType("Door", true) has the type at 1 and the flag at 2.
// Object:FindObjectsOfType("Door", true) has the class table at 1, so base becomes 2 and the flag
// is read at 3. A table followed by a boolean is still the plain form, with the table as the type.
int FindObjectsOfType(lua_State* L, bool firstOnly) {
    // Called with ':' on a class table, the type comes second.
    int base = (lua_type(L, 1) == LUA_TTABLE && (lua_type(L, 2) == LUA_TTABLE || lua_type(L, 2) == LUA_TSTRING)) ? 2 : 1;
    ScriptComponentType type = CheckComponentType(L, base);
    // A missing flag reads as false, which leaves inactive objects out.
    bool includeInactive = lua_toboolean(L, base + 1) != 0;
    std::vector<Component*> found;
    for (SceneObject* root : SceneObject::AllRootObjects()) {
        for (Component* c : root->GetComponentsInChildren<Component>(includeInactive)) {
            if (!type.Matches(c)) continue;
            // Stops at the first match in root order, without collecting the rest.
            if (firstOnly) return lua::PushResult(L, c);
            found.push_back(c);
        }
    }
    // A single search that finds nothing answers nil, while the list search hands over its vector
    // even when that is empty.
    if (firstOnly) {
        lua_pushnil(L);
        return 1;
    }
    return lua::PushResult(L, std::move(found));
}

int FindObjectOfType(lua_State* L) { return FindObjectsOfType(L, true); }
int FindObjectsOfTypeAll(lua_State* L) { return FindObjectsOfType(L, false); }

} // namespace

void Object::Bind(lua::ClassBuilder<Object>& c) {
    c.Property("name", [](const Object& o) { return o.name; }, [](Object& o, const std::string& n) { o.name = n; });
    c.Method("GetInstanceID", &Object::GetInstanceID);
    // Bound once per argument count, because a C++ default argument is not visible through a
    // function's type.
    c.Static("Destroy", [](Object* o) { Object::Destroy(o); });
    c.Static("Destroy", [](Object* o, float delay) { Object::Destroy(o, delay); });
    c.Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); });
    c.Static("DontDestroyOnLoad", [](Object* o) { SceneObject::DontDestroyOnLoad(o); });
    // An omitted worldPositionStays counts as false. The null pointers select the copy without a
    // given placement.
    c.Static("Instantiate", [](Object* original, Transform* parent, std::optional<bool> worldPositionStays) {
        return InstantiateAny(original, parent, worldPositionStays.value_or(false), nullptr, nullptr);
    });
    // The addresses are used only during the call, so pointing at the arguments is enough.
    c.Static("Instantiate", [](Object* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
        return InstantiateAny(original, parent, false, &position, &rotation);
    });
    // These two take the Lua state themselves, since the place of their arguments depends on how
    // they were called.
    c.Static("FindObjectOfType", &FindObjectOfType);
    c.Static("FindObjectsOfType", &FindObjectsOfTypeAll);
}

} // namespace engine
