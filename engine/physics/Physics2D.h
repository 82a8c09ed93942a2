#pragma once
// Queries and settings of the current runtime's 2D world. Every query looks at the enabled colliders of active
// objects as their transforms stand now, filtered by a layer mask (bit n for layer n) and by depth: the z of the
// collider's transform between minDepth and maxDepth. Triggers are seen while queriesHitTriggers is on.
// Without a runtime the queries find nothing.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class PhysicsWorld2D;

class Physics2D {
public:
    static void Bind(engine::lua::ClassBuilder<Physics2D>& c);
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float NEG_INF = Mathf::NegativeInfinity;
    static constexpr float POS_INF = Mathf::Infinity;

    static Vector2 gravity();
    static void SetGravity(Vector2 value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // A ray that starts inside a collider hits it at distance 0, its normal against the ray.
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool value);
    static bool autoSimulation();
    static void SetAutoSimulation(bool value);

    // Single answers pick the collider with the lowest depth (nearest a camera looking along +z); the All forms
    // answer every match sorted by depth, ties in the order the colliders were enabled.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers, float minDepth = NEG_INF,
                                    float maxDepth = POS_INF);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers,
                                                    float minDepth = NEG_INF, float maxDepth = POS_INF);
    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = DefaultRaycastLayers,
                                     float minDepth = NEG_INF, float maxDepth = POS_INF);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = DefaultRaycastLayers,
                                                     float minDepth = NEG_INF, float maxDepth = POS_INF);
    // The axis-aligned rectangle with corners pointA and pointB (any two opposite corners).
    static Collider2D* OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask = DefaultRaycastLayers,
                                   float minDepth = NEG_INF, float maxDepth = POS_INF);
    static std::vector<Collider2D*> OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask = DefaultRaycastLayers,
                                                   float minDepth = NEG_INF, float maxDepth = POS_INF);

    // The nearest hit along the direction within distance; a zero direction finds only colliders holding the origin.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = POS_INF,
                                int layerMask = DefaultRaycastLayers, float minDepth = NEG_INF, float maxDepth = POS_INF);
    // One hit per collider, nearest first (equal distances by depth).
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = POS_INF,
                                                int layerMask = DefaultRaycastLayers, float minDepth = NEG_INF,
                                                float maxDepth = POS_INF);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers,
                                 float minDepth = NEG_INF, float maxDepth = POS_INF);
    static std::vector<RaycastHit2D> LinecastAll(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers,
                                                 float minDepth = NEG_INF, float maxDepth = POS_INF);

    // A 3D ray against the 2D colliders, each in the plane z = its depth: the "what is under this touch" query.
    // distance and the answer's distance are along the 3D ray; point is where it crosses the collider's plane.
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = POS_INF,
                                           int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = POS_INF,
                                                           int layerMask = DefaultRaycastLayers);

    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Whether the pair touched at the last fixed step (collision or trigger).
    static bool IsTouching(const Collider2D* a, const Collider2D* b);

    static void SyncTransforms();
    // One step of the 2D world by hand (for code that turns autoSimulation off).
    static void Simulate(float step);

    // The current runtime's world, made on first use; null without a runtime.
    static PhysicsWorld2D* World();
};

} // namespace engine
