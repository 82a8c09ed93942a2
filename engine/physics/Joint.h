#pragma once
// The base of the 3D joints: ties the Rigidbody on its own object to connectedBody, or to a fixed world point
// when that is none. `anchor` is in the own object's local space; `connectedAnchor` in the connected body's local
// space (a world point without one). With autoConfigureConnectedAnchor the connected anchor is put on the anchor
// when the joint first acts, so the joint holds the bodies as they were placed.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Rigidbody;
class PhysicsWorld3D;

class Joint : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Joint>& c);
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false; // whether the two bodies still collide with each other

    Rigidbody* attachedRigidbody() const;
    Vector3 AnchorWorld() const;
    Vector3 ConnectedAnchorWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("connectedBody", connectedBody);
        v("anchor", anchor);
        v("connectedAnchor", connectedAnchor);
        v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
        v("enableCollision", enableCollision);
    }

protected:
    friend class PhysicsWorld3D;
    // Runs the automatic configuration once.
    void ConfigureOnce();
    PhysicsWorld3D* m_world = nullptr;
    bool m_configured = false;
};

} // namespace engine
