#pragma once
// The per-scene picker behind ColliderEventTriggerListener (see there); lives on the object "Checker".
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ColliderEventTriggerListener;

class ColliderEventChecker : public engine::Component {
public:
    // The listener that took the last press, until the release.
    engine::Ref<ColliderEventTriggerListener> mListener;

    void Update() override;
};
