#pragma once
// Moves its object with the first finger's motion (to scroll a long text by hand).
#include "engine/scene/Component.h"

class TextMover : public engine::Component {
public:
    float speed = 30;

    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("speed", speed);
    }

    static void RegisterType();
};
