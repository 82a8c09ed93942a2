/*
 * Collects finger data from the touch trigger's callbacks and applies it to the transform in one
 * end-of-frame step. The callbacks only edit m_FingerData; Step reads it, clears the moved flags
 * and changes position, rotation and scale. Awake wires the callbacks, while enabling and
 * disabling add and remove the frame hook, so a disabled component still tracks fingers but
 * applies nothing.
 */
#include "toolkit/touch/MultiFingerGesture.h"

#include <cmath>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/touch/TouchEventTrigger.h"

using engine::Vector3;

void MultiFingerGesture::Awake() {
    m_FingerData.clear();
    TouchEventTrigger* trigger = TouchEventTrigger::Get(gameObject());
    trigger->allowOverlapMultiFinger = true;
    // The callbacks hold a handle instead of a plain pointer, so one that outlives the component
    // finds null and does nothing.
    engine::Ref<MultiFingerGesture> self(this);
    trigger->onTouchBegan = [self](engine::SceneObject* sender, TouchEventData e) {
        if (MultiFingerGesture* g = self.Get()) g->OnBegan(sender, e);
    };
    trigger->onTouchMoved = [self](engine::SceneObject*, TouchEventData e) {
        if (MultiFingerGesture* g = self.Get()) g->OnMoved(e);
    };
    trigger->onTouchEnded = [self](engine::SceneObject*, TouchEventData e) {
        if (MultiFingerGesture* g = self.Get()) g->OnEnded(e);
    };
}

void MultiFingerGesture::OnEnable() {
    // A nonzero m_Hook means the step is registered already; registering again would overwrite the
    // id needed to remove the first hook.
    if (m_Hook || !engine::Runtime::Current()) return;
    engine::Ref<MultiFingerGesture> self(this);
    m_Hook = engine::Runtime::Current()->AddFrameHook(engine::FramePhase::EndOfFrame, [self] {
        if (MultiFingerGesture* g = self.Get()) g->Step();
    });
}

void MultiFingerGesture::OnDisable() {
    if (m_Hook && engine::Runtime::Current()) engine::Runtime::Current()->RemoveFrameHook(m_Hook);
    m_Hook = 0;
}

void MultiFingerGesture::OnBegan(engine::SceneObject*, const TouchEventData& e) {
    if (m_FingerData.size() >= 2) {
        if (TouchEventTrigger* trigger = e.trigger.Get()) trigger->BreakMoveAndEnd();
        return;
    }
    if (m_HasBroken) return;
    m_FingerData[e.pointerEventData.pointerId] = FingerData{false, e.worldPosition, e.deltaInWorld};
}

void MultiFingerGesture::OnMoved(const TouchEventData& e) {
    if (m_HasBroken) return;
    m_FingerData[e.pointerEventData.pointerId] = FingerData{true, e.worldPosition, e.deltaInWorld};
}

void MultiFingerGesture::OnEnded(const TouchEventData& e) {
    // An id that was not stored erases nothing. Once the map is empty, a broken gesture is over
    // and new presses count again.
    m_FingerData.erase(e.pointerEventData.pointerId);
    if (m_FingerData.empty()) m_HasBroken = false;
}

void MultiFingerGesture::Step() {
    if (m_FingerData.size() >= 2) {
        std::vector<Vector3> points;
        for (auto& [id, f] : m_FingerData) {
            if (f.moved) {
                points.push_back(f.worldPosition - f.deltaInWorld);
                points.push_back(f.worldPosition);
            }
            // Cleared even when the other finger stood still, so this move cannot be paired with
            // one from a later frame.
            f.moved = false;
        }
        if (points.size() < 4) return;
        // The list holds the previous and current point of one finger, then those of the other, so
        // both differences run the same way between the fingers.
        const Vector3 prev = points[0] - points[2];
        const Vector3 cur = points[1] - points[3];
        const float angle = Vector3::Angle(prev, cur);
        // Angle has no sign, so the cross product supplies it: from (1, 0, 0) to (0, 1, 0) its z
        // is 1, a turn of +90 degrees.
        const float sign = Vector3::Cross(prev, cur).z >= 0 ? 1.0f : -1.0f;
        const float prevLength = prev.Magnitude();
        const float ratio = prevLength == 0 ? 1.0f : cur.Magnitude() / prevLength;
        engine::Transform* t = transform();
        if (rotateEnabled) t->SetLocalEulerAngles(t->localEulerAngles() + Vector3(0, 0, sign * angle));
        if (zoomEnabled) {
            const Vector3 s = t->localScale() * ratio;
            // Clamped per axis: (8, 1, 1) times 1.5 with a limit of 10 gives (10, 1.5, 1.5), so
            // the proportions can change at a limit.
            t->SetLocalScale(Vector3(engine::Mathf::Clamp(s.x, minScale.x, maxScale.x),
                                     engine::Mathf::Clamp(s.y, minScale.y, maxScale.y),
                                     engine::Mathf::Clamp(s.z, minScale.z, maxScale.z)));
        }
        onTransformChanged.Invoke();
        return;
    }
    if (m_FingerData.size() == 1) {
        FingerData& f = m_FingerData.begin()->second;
        if (!f.moved) return;
        f.moved = false;
        if (moveEnabled) transform()->SetPosition(transform()->position() + f.deltaInWorld);
        onTransformChanged.Invoke();
    }
}

void MultiFingerGesture::Bind(engine::lua::ClassBuilder<MultiFingerGesture>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("MultiFingerGesture")->AddComponent<MultiFingerGesture>(); });
    c.Method("Break", &MultiFingerGesture::Break);
    c.Field("moveEnabled", &MultiFingerGesture::moveEnabled);
    c.Field("rotateEnabled", &MultiFingerGesture::rotateEnabled);
    c.Field("zoomEnabled", &MultiFingerGesture::zoomEnabled);
    c.Field("minScale", &MultiFingerGesture::minScale);
    c.Field("maxScale", &MultiFingerGesture::maxScale);
    c.Event("onTransformChanged", &MultiFingerGesture::onTransformChanged);
}
