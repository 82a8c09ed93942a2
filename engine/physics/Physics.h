#pragma once
// Queries and settings of the current runtime's 3D world. Queries see the enabled colliders of active objects as
// their transforms stand now, filtered by a layer mask (bit n for layer n) and by QueryTriggerInteraction.
// Rays do not hit a collider they start inside. Without a runtime the queries find nothing.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld3D;

class Physics {
public:
    static void Bind(engine::lua::ClassBuilder<Physics>& c);
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float INF = Mathf::Infinity;
    using QTI = QueryTriggerInteraction;

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static bool queriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool value);
    static bool autoSimulation();
    static void SetAutoSimulation(bool value);

    // The nearest hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INF,
                        int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = INF,
                        int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = INF, int layerMask = DefaultRaycastLayers,
                        QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INF, int layerMask = DefaultRaycastLayers,
                        QTI triggers = QTI::UseGlobal);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INF,
                                              int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = INF,
                                              int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);

    // Colliders touching or inside the solid, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QTI triggers = QTI::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::identity, int layerMask = DefaultRaycastLayers,
                         QTI triggers = QTI::UseGlobal);

    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Whether the pair touched at the last fixed step (collision or trigger).
    static bool IsTouching(const Collider* a, const Collider* b);

    static void SyncTransforms();
    // One step of the 3D world by hand (for code that turns autoSimulation off).
    static void Simulate(float step);

    // The current runtime's world, made on first use; null without a runtime.
    static PhysicsWorld3D* World();
};

} // namespace engine
