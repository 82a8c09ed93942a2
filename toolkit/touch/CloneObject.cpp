/*
 * Clone instantiates the target, places the copy over the original, records its starting values
 * and starts three tweens: move, scale and turn. DestroyClone stops whatever tweens still run
 * under this component's id, then removes the copy directly or after a flight back to the recorded
 * values. The two share the clone reference, the recorded values and the tween id, so the recorded
 * values are meaningful only after a Clone.
 */
#include "toolkit/touch/CloneObject.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/tween/Tweens.h"

void CloneObject::Awake() {
    if (!target) target = engine::Ref<engine::SceneObject>(gameObject());
}

// The instance number keeps components apart: number 42 gives "42[CloneObject]", so killing that
// id leaves another component's tweens running.
std::string CloneObject::TweenId() const { return std::to_string(GetInstanceID()) + "[CloneObject]"; }

// A path that matches no child is logged and skipped; the remaining paths are still applied.
void CloneObject::SetChildrenActive(engine::SceneObject* copy, const std::vector<std::string>& paths, bool active) {
    for (const std::string& path : paths) {
        engine::SceneObject* child = copy->FindChild(path);
        if (!child) {
            engine::Log::Warning("CloneObject: \"" + path + "\" names no child of " + copy->name, this);
            continue;
        }
        child->SetActive(active);
    }
}

engine::SceneObject* CloneObject::Clone(engine::Transform* parent, const engine::Vector3& worldPosition,
                                        Callback callback) {
    engine::SceneObject* original = target.Get();
    if (!original) {
        engine::Log::Error("CloneObject: nothing to copy", this);
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(original, parent ? parent->gameObject() : nullptr, false);
    if (!copy) return nullptr;
    // Set in world space after parenting, so the copy starts exactly over the original whatever
    // the parent's own transform is.
    copy->transform()->SetPosition(original->transform()->position());
    clone = engine::Ref<engine::SceneObject>(copy);

    SetChildrenActive(copy, displayList, true);
    // Applied second, so a path named in both lists ends up hidden.
    SetChildrenActive(copy, hideList, false);

    engine::Transform* t = copy->transform();
    // Recorded before any tween starts, since the tweens change these values and the flight back
    // needs the starting ones.
    m_OriginalPosition = t->position();
    m_OriginalScale = t->localScale();
    m_OriginalAngle = t->localEulerAngles();

    const std::string id = TweenId();
    // The move is relative, so the start is subtracted. From (1,0,0) to (4,0,0) with offset
    // (0,2,0) it is (3,2,0), which ends at (4,2,0).
    engine::Vector3 by = worldPosition - original->transform()->position() + offset;
    // Only the move carries the callback; the scale and turn tweens run for the same duration
    // without one.
    engine::Tweens::DoBlendableMoveBy(t, by, cloneDuration)->SetId(id)->OnComplete([callback] {
        if (callback) callback();
    });
    engine::Tweens::DoScale(t, scale, cloneDuration)->SetId(id);
    engine::Tweens::DoRotate(t, angle, cloneDuration)->SetId(id);
    return copy;
}

void CloneObject::DestroyClone(bool reverseBack, Callback callback) {
    const std::string id = TweenId();
    // Done first, so an appear tween still running does not pull the copy against the return
    // tweens. It also stops tweens of earlier copies, which share the id.
    engine::Tweens::Kill(engine::TweenId(id), false);
    engine::SceneObject* copy = clone.Get();
    if (!copy) {
        if (callback) callback();
        return;
    }
    if (!reverseBack) {
        RemoveClone(callback);
        return;
    }
    engine::Transform* t = copy->transform();
    // The completion runs later, when this component or the copy may already be gone, so it holds
    // references it can test instead of raw pointers.
    engine::Ref<CloneObject> self(this);
    engine::Ref<engine::SceneObject> copyRef(copy);
    engine::Tweens::DoMove(t, m_OriginalPosition, destroyDuration)->SetId(id)->OnComplete([self, copyRef, callback] {
        // The copy goes even when this component went first; a newer copy made meanwhile stays remembered.
        if (engine::SceneObject* gone = copyRef.Get()) engine::Object::Destroy(gone);
        if (CloneObject* c = self.Get(); c && c->clone.Get() == copyRef.Get()) c->clone = nullptr;
        if (callback) callback();
    });
    engine::Tweens::DoScale(t, m_OriginalScale, destroyDuration)->SetId(id);
    engine::Tweens::DoRotate(t, m_OriginalAngle, destroyDuration)->SetId(id);
}

void CloneObject::RemoveClone(const Callback& callback) {
    if (engine::SceneObject* copy = clone.Get()) engine::Object::Destroy(copy);
    // Cleared before the callback runs, so a callback that calls Clone again keeps its new copy
    // remembered.
    clone = nullptr;
    if (callback) callback();
}

void CloneObject::Bind(engine::lua::ClassBuilder<CloneObject>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("CloneObject")->AddComponent<CloneObject>(); });
    c.Method("Clone", &CloneObject::Clone);
    c.Method("DestroyClone", &CloneObject::DestroyClone);
    c.Field("target", &CloneObject::target);
    c.Field("clone", &CloneObject::clone);
    c.Field("displayList", &CloneObject::displayList);
    c.Field("hideList", &CloneObject::hideList);
    c.Field("cloneDuration", &CloneObject::cloneDuration);
    c.Field("destroyDuration", &CloneObject::destroyDuration);
    c.Field("offset", &CloneObject::offset);
    c.Field("scale", &CloneObject::scale);
    c.Field("angle", &CloneObject::angle);
}
