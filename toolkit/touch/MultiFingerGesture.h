#pragma once
// Moves its object with one finger and turns (about local z) and scales it with two, on the object's
// TouchEventTrigger. Two-finger changes happen about the object's own origin and only in frames in which both
// fingers moved; a third finger is cut off for its whole touch. The fingers of a frame are applied once, after
// every other per-frame step, so all of the frame's moves are in.
#include <cstdint>
#include <map>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "toolkit/touch/TouchEventData.h"

namespace engine {
class SceneObject;
}

class MultiFingerGesture : public engine::Component {
public:
    using MultiFingerGestureDelegate = engine::Event<>;
    struct FingerData {
        bool moved = false;
        engine::Vector3 worldPosition;
        engine::Vector3 deltaInWorld;
    };

    bool moveEnabled = true;
    bool rotateEnabled = true;
    bool zoomEnabled = true;
    engine::Vector3 minScale{0.1f, 0.1f, 0.1f};
    engine::Vector3 maxScale{10.0f, 10.0f, 10.0f};
    MultiFingerGestureDelegate onTransformChanged;

    // Ignores presses and moves until every finger of the current gesture has lifted.
    void Break() { m_HasBroken = true; }
    std::size_t fingerCount() const { return m_FingerData.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        v("moveEnabled", moveEnabled);
        v("rotateEnabled", rotateEnabled);
        v("zoomEnabled", zoomEnabled);
        v("minScale", minScale);
        v("maxScale", maxScale);
    }
    static void Bind(engine::lua::ClassBuilder<MultiFingerGesture>& c);

private:
    void OnBegan(engine::SceneObject* sender, const TouchEventData& e);
    void OnMoved(const TouchEventData& e);
    void OnEnded(const TouchEventData& e);
    void Step();

    std::map<int32_t, FingerData> m_FingerData;
    bool m_HasBroken = false;
    int m_Hook = 0;
};
