/*
 * Exposes a raycast hit to Lua as a value type that scripts can construct, read and fill in. The
 * camera, the module key and the sorting priorities are not bound, so scripts cannot see them.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

void RaycastResult::Bind(lua::ClassBuilder<RaycastResult>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("gameObject", &RaycastResult::gameObject);
    // Only a getter is given, so scripts can read the raycaster but not replace it.
    c.Property("module", [](const RaycastResult& r) { return r.module; });
    c.Field("distance", &RaycastResult::distance);
    c.Field("index", &RaycastResult::index);
    c.Field("depth", &RaycastResult::depth);
    c.Field("sortingLayer", &RaycastResult::sortingLayer);
    c.Field("sortingOrder", &RaycastResult::sortingOrder);
    c.Field("worldPosition", &RaycastResult::worldPosition);
    c.Field("worldNormal", &RaycastResult::worldNormal);
    c.Field("screenPosition", &RaycastResult::screenPosition);
    c.Field("displayIndex", &RaycastResult::displayIndex);
    c.Property("isValid", &RaycastResult::isValid);
    c.Method("Clear", &RaycastResult::Clear);
}

} // namespace engine
