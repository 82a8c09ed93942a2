#pragma once
// Holds the two bodies (or the body and the world) in the pose they had when the joint was first built.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint.h"

class btTypedConstraint;

namespace engine {

class FixedJoint : public Joint {
public:
    static void Bind(engine::lua::ClassBuilder<FixedJoint>& c);
    ~FixedJoint() override;
    bool isBuilt() const { return m_constraint != nullptr; }

private:
    friend class PhysicsWorld3D;
    btTypedConstraint* m_constraint = nullptr; // owned by the world
    const void* m_builtFor[2] = {nullptr, nullptr};
};

} // namespace engine
