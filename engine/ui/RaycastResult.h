#pragma once
// One hit of a pointer raycast, with what the event system sorts hits by.
#include <climits>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class BaseRaycaster;
class Component;

struct RaycastResult {
    static void Bind(engine::lua::ClassBuilder<RaycastResult>& c);

    Ref<SceneObject> gameObject;
    // The raycaster that found the hit: none for a canvas hit-tested without a raycaster component.
    BaseRaycaster* module = nullptr;
    // Hits of one raycaster (or one canvas) share this key; it is what "same module" means when sorting.
    const void* moduleKey = nullptr;
    Ref<Component> eventCamera;
    bool hasCameraDepth = false;
    float cameraDepth = 0;
    int sortOrderPriority = INT_MIN;
    int renderOrderPriority = INT_MIN;
    float distance = 0;
    float index = 0;
    int depth = 0;
    int sortingLayer = 0; // the layer's draw position
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult(); }
};

} // namespace engine
