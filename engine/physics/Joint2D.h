#pragma once
// The base of the 2D joints: it ties the rigid body on its own object to connectedBody, or to a fixed point of
// the world when that is none. The joint is built at the next fixed step once both bodies exist, rebuilt when
// its anchors or bodies change, and gone while either body is.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsHash.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;

class Joint2D : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Joint2D>& c);
    ~Joint2D() override;

    Ref<Rigidbody2D> connectedBody;
    bool enableCollision = false; // whether the two bodies still collide with each other

    Rigidbody2D* attachedRigidbody() const;
    bool isBuilt() const { return m_joint != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("connectedBody", connectedBody);
        v("enableCollision", enableCollision);
    }

protected:
    struct Bodies {
        b2Body* own = nullptr;
        b2Body* other = nullptr; // the connected body's, or the world's ground body
        Rigidbody2D* ownRigidbody = nullptr;
        Rigidbody2D* otherRigidbody = nullptr;
    };
    virtual b2Joint* Build(b2World& world, const Bodies& bodies) = 0;
    // Settings that change without a rebuild (lengths, springs, motors, targets).
    virtual void Refresh(b2Joint* joint) { (void)joint; }
    // Settings whose change needs a rebuild.
    virtual void HashStructure(PhysicsHash& h) const { (void)h; }
    // False for joints that always pull towards the world, whatever connectedBody holds.
    virtual bool UsesConnectedBody() const { return true; }

    // World positions of the two anchors.
    Vector2 OwnWorldPoint(Vector2 localAnchor) const;
    Vector2 ConnectedWorldPoint(Vector2 connectedAnchor) const;

    b2Joint* builtJoint() const { return m_joint; }

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* m_world = nullptr;
    b2Joint* m_joint = nullptr;
    std::uint64_t m_key = 0;
};

// A joint with an anchor on each side: `anchor` in the own object's local space, `connectedAnchor` in the
// connected body's local space (a world point when there is no connected body).
class AnchoredJoint2D : public Joint2D {
public:
    static void Bind(engine::lua::ClassBuilder<AnchoredJoint2D>& c);
    Vector2 anchor;
    Vector2 connectedAnchor;
    // When set, the connected anchor is placed on the anchor when the joint is first built.
    bool autoConfigureConnectedAnchor = false;

    template <class V>
    void VisitFields(V& v) {
        Joint2D::VisitFields(v);
        v("anchor", anchor);
        v("connectedAnchor", connectedAnchor);
        v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    }

protected:
    void HashStructure(PhysicsHash& h) const override;
    // Runs the one-time automatic configuration; true the first time.
    bool ConfigureOnce();

private:
    bool m_configured = false;
};

} // namespace engine
