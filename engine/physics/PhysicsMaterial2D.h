#pragma once
// Surface of a 2D collider: friction and bounciness. Shared between colliders; changes apply at the next step.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class PhysicsMaterial2D : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<PhysicsMaterial2D>& c);
    static constexpr const char* KIND = "PhysicsMaterial2D";
    PhysicsMaterial2D() = default;
    explicit PhysicsMaterial2D(std::string materialName, float friction_ = 0.4f, float bounciness_ = 0.0f)
        : Object(std::move(materialName)), friction(friction_), bounciness(bounciness_) {}

    float friction = 0.4f;
    float bounciness = 0.0f;

    template <class V>
    void VisitFields(V& v) {
        v("friction", friction);
        v("bounciness", bounciness);
    }
};

} // namespace engine
