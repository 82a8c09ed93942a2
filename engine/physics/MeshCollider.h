#pragma once
// A triangle surface from a mesh (its vertices and every sub-mesh's triangles), placed by the object's full
// transform. Rays hit front faces only unless the world's queriesHitBackfaces is on. With `convex` (and always
// when carried by a dynamic body) it collides as the convex hull of its vertices.
// A mesh changed in place is seen again after Mesh::MarkChanged (or the calls that bump its update count).
#include <memory>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    static void Bind(engine::lua::ClassBuilder<MeshCollider>& c);
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    btCollisionShape* CreateShape(bool convex) const override;
    float Volume() const override;
    void ShapeFrame(Vector3& position, Quaternion& rotation) const override;

    template <class V>
    void VisitFields(V& v) {
        Collider::VisitFields(v);
        v("sharedMesh", sharedMesh);
        v("convex", convex);
    }

protected:
    void HashGeometry(PhysicsHash& h) const override;
    bool RaycastWorld(const Vector3& origin, const Vector3& dir, float maxDistance, RaycastHit& hit,
                      bool backfaces) const override;
    Vector3 ClosestPointWorld(const Vector3& p) const override;
    Bounds WorldBounds() const override;

private:
    // World-space vertices and the triangle list, rebuilt when the mesh or the transform changes.
    void Refresh() const;
    // The first texture coordinates of the triangle starting at m_triangles[firstIndex], at the corner weights.
    Vector2 TextureCoordAt(size_t firstIndex, const Vector3& weights) const;
    mutable std::vector<Vector3> m_world;
    mutable std::vector<int> m_triangles;
    mutable std::uint64_t m_worldKey = 0;
};

} // namespace engine
