#pragma once
// A stadium: size is the full width and height; the round ends sit on the long axis given by direction.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class CapsuleCollider2D : public Collider2D {
public:
    static void Bind(engine::lua::ClassBuilder<CapsuleCollider2D>& c);
    Vector2 size{0.5f, 1.0f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

    template <class V>
    void VisitFields(V& v) {
        Collider2D::VisitFields(v);
        v("size", size);
        v("direction", direction);
    }

protected:
    void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const override;
    void HashGeometry(PhysicsHash& h) const override { h.Add(size).Add(static_cast<int>(direction)); }
};

} // namespace engine
