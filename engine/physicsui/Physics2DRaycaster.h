#pragma once
// Lets the event system hit the 2D colliders a camera sees, each in the plane of its own z. Hits on objects with
// a renderer sort by its sorting layer and order, as sprites draw.
#include "engine/physicsui/PhysicsRaycaster.h"

namespace engine {

class Physics2DRaycaster : public PhysicsRaycaster {
public:
    static void Bind(engine::lua::ClassBuilder<Physics2DRaycaster>& c);

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
};

} // namespace engine
