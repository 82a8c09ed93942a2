#pragma once
// A sphere that spring-bone tips are kept out of: its centre is the transform's position.
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

struct SpringCollider {
    float Radius = 0.5f;
    engine::Ref<engine::Transform> transform;

    template <class V>
    void VisitFields(V& v) {
        v("Radius", Radius);
        v("transform", transform);
    }
};
