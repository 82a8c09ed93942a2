/*
 * Holds the friction and bounce values of a surface with one combine mode for each of the two, and
 * reduces the values of two touching surfaces to a single number.
 */
#pragma once
// Surface of a 3D collider: friction, bounciness and how they combine with the other surface of a contact.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Object.h"

namespace engine {

class PhysicMaterial : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<PhysicMaterial>& c);
    static constexpr const char* KIND = "PhysicMaterial";
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string materialName) : Object(std::move(materialName)) {}

    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Combines two values by the stronger of the two modes.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
        // The higher-ranked mode decides for both sides: 0.2 with Minimum against 0.8 with Maximum
        // gives 0.8. Equal ranks mean equal modes, so swapping the two surfaces does not change
        // the result.
        PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
        switch (mode) {
            case PhysicMaterialCombine::Minimum: return a < b ? a : b;
            case PhysicMaterialCombine::Multiply: return a * b;
            case PhysicMaterialCombine::Maximum: return a > b ? a : b;
            case PhysicMaterialCombine::Average: break;
        }
        // Average arrives here, as does a value outside the enumeration, which Priority ranks
        // equally low.
        return (a + b) * 0.5f;
    }

    // Visits the surface values only; the name given to the constructor is not among them.
    template <class V>
    void VisitFields(V& v) {
        v("dynamicFriction", dynamicFriction);
        v("staticFriction", staticFriction);
        v("bounciness", bounciness);
        v("frictionCombine", frictionCombine);
        v("bounceCombine", bounceCombine);
    }

private:
    // The ranks are spelled out so that the outcome does not depend on the numeric order of the
    // enumeration.
    static int Priority(PhysicMaterialCombine m) {
        switch (m) {
            case PhysicMaterialCombine::Average: return 0;
            case PhysicMaterialCombine::Minimum: return 1;
            case PhysicMaterialCombine::Multiply: return 2;
            case PhysicMaterialCombine::Maximum: return 3;
        }
        return 0;
    }
};

} // namespace engine
