/*
 * Shifts the object in x and y by the first touch's delta, in frames where that touch is in its
 * Moved phase.
 */
#include "startup/devtools/TextMover.h"

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

void TextMover::RegisterType() { engine::ComponentRegistry::Register<TextMover>("TextMover"); }

void TextMover::Update() {
    if (engine::Input::touchCount() <= 0) return;
    const engine::Touch first = engine::Input::GetTouch(0);
    if (first.phase != engine::TouchPhase::Moved) return;
    // With speed 30 and a frame of 0.02 s the factor is 0.6, so a delta of 10 moves the object by
    // 6.
    const float scale = speed * engine::Time::deltaTime();
    engine::Transform* t = gameObject()->transform();
    t->SetPosition(t->position() + engine::Vector3(first.deltaPosition.x, first.deltaPosition.y, 0) * scale);
}
