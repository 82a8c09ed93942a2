/*
 * Keeps the decoration's IsCollidOther flag in step with its trigger contacts;
 * MovableDecoration::SetLegality reads it.
 */
#include "boutique/decoration/InteractionCollider2D.h"

#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/GameDataManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"

void InteractionCollider2D::SetOverlap(engine::Collider2D* other, bool overlaps) {
    if (!other || !other->gameObject()->CompareTag(GameDataManager::NameOf(GameDataManager::EDecorationType::MovableDecoration)))
        return;
    if (::MovableDecoration* d = MovableDecoration.Get()) d->IsCollidOther = overlaps;
}

void InteractionCollider2D::OnTriggerEnter2D(engine::Collider2D* other) { SetOverlap(other, true); }
// Stay repeats the flag because an exit clears it outright: when one of two overlapping neighbours
// leaves, the next stay report from the other sets it again.
void InteractionCollider2D::OnTriggerStay2D(engine::Collider2D* other) { SetOverlap(other, true); }
void InteractionCollider2D::OnTriggerExit2D(engine::Collider2D* other) { SetOverlap(other, false); }
