#pragma once
// On a decoration's trigger collider: tells the decoration while it overlaps another movable decoration (a
// collider tagged "MovableDecoration"). Other tags are ignored.
#include "engine/physics/ContactHandlers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class MovableDecoration;

class InteractionCollider2D : public engine::Component, public engine::ITriggerHandler2D {
public:
    engine::Ref<::MovableDecoration> MovableDecoration;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    template <class V>
    void VisitFields(V& v) {
        v("MovableDecoration", MovableDecoration);
    }

private:
    void SetOverlap(engine::Collider2D* other, bool overlaps);
};
