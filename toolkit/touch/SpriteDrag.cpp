/*
 * Drags a transform with the mouse or a single touch and, at the release, leaves it, returns it or
 * destroys it. Update drives the states: a press on this object's 2D collider sets m_isDown, the
 * first held frame runs BeginStep, held frames move the target, and ReleaseStep ends the drag.
 * BeginStep caches the pose that the return goes back to and raises the sorting order, which
 * RestoreSorting lowers again, so those two need to stay paired. Handlers and messages run in the
 * middle of these steps and may end the press, which is why state and handles are checked again
 * after some of them.
 */
#include "toolkit/touch/SpriteDrag.h"

#include <algorithm>
#include <any>

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/touch/InputTool.h"

namespace {
struct SpriteDragRunState {
    bool dragCheckUiCanvas = true;
};

constexpr float MIN_DEPTH = -100.0f;
constexpr float MAX_DEPTH = 100.0f;
constexpr float DRAG_LOOK_SCALE_SECONDS = 0.25f;
constexpr float DRAG_LOOK_ROTATE_SECONDS = 0.4f;
constexpr float RELEASE_LOOK_SECONDS = 0.25f;
} // namespace

// ---- the veto list ----

int SpriteDrag::DragValidCheckList::Add(DragValidCheck check) {
    m_checks.emplace_back(++m_lastId, std::move(check));
    return m_lastId;
}

void SpriteDrag::DragValidCheckList::RemoveById(int id) {
    std::erase_if(m_checks, [id](const auto& e) { return e.first == id; });
}

bool SpriteDrag::DragValidCheckList::Invoke() const {
    auto checks = m_checks; // a check may subscribe or unsubscribe others
    bool answer = true;
    // All checks run, but the last non-empty one decides: false followed by true gives true. An
    // empty list answers true.
    for (const auto& [id, check] : checks)
        if (check) answer = check();
    return answer;
}

// ---- settings and properties ----

bool SpriteDrag::dragCheckUiCanvas() {
    engine::Runtime* rt = engine::Runtime::Current();
    return !rt || rt->Service<SpriteDragRunState>().dragCheckUiCanvas;
}

void SpriteDrag::SetDragCheckUiCanvas(bool value) {
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Service<SpriteDragRunState>().dragCheckUiCanvas = value;
}

void SpriteDrag::SetCanDrag(bool value) {
    m_canDrag = value;
    // Drops the press and the drag without ReleaseStep, so no return, drop message or end action
    // follows.
    if (!value) {
        m_isDown = false;
        m_isDragging = false;
    }
}

engine::Vector3 SpriteDrag::orginToTriggerOffset() const {
    engine::Transform* target = dragTarget.Get();
    engine::Transform* trigger = triggerPos.Get();
    if (!target || !trigger) return engine::Vector3::zero;
    return target->position() - trigger->position();
}

void SpriteDrag::SetDefaultPosition() {
    if (engine::Transform* t = dragTarget.Get()) t->SetPosition(m_defaultPosition);
}

void SpriteDrag::SetDefaultRotation() {
    if (engine::Transform* t = dragTarget.Get()) t->SetLocalEulerAngles(m_defaultRotation);
}

void SpriteDrag::SetDefaultScale() {
    if (engine::Transform* t = dragTarget.Get()) t->SetLocalScale(m_defaultScale);
}

// ---- life cycle ----

void SpriteDrag::Start() {
    // The order matters: triggerPos falls back on dragTarget, which must be filled by then.
    if (!dragTarget) dragTarget = engine::Ref<engine::Transform>(transform());
    if (!triggerPos) triggerPos = dragTarget;
    if (!rayCastCamera) rayCastCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    engine::Transform* target = dragTarget.Get();
    m_defaultPosition = target->position();
    m_defaultRotation = target->localEulerAngles();
    m_defaultScale = target->localScale();
    // A return asked for before any drag goes back to the start values, not to an empty pose.
    m_cachePosition = m_defaultPosition;
    m_cacheRotation = m_defaultRotation;
    m_cacheScale = m_defaultScale;
    if (auto* sprite = target->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true)) {
        // RestoreSorting later gives this one layer to every sprite under the target, not each
        // sprite's own.
        m_sortLayerName = sprite->sortingLayerName();
    } else {
        engine::Log::Error("SpriteDrag: " + target->gameObject()->name +
                               " holds no sprite renderer; it is dragged without changing its sorting",
                           this);
    }
    if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

void SpriteDrag::OnEnable() {
    m_isDown = false;
    m_isDragging = false;
}

void SpriteDrag::OnDisable() {
    m_isDown = false;
    m_isDragging = false;
}

void SpriteDrag::OnApplicationFocus(bool focus) {
    // Without focus the button-up may go unseen, so the drag is ended here like a normal release.
    if (!focus && m_isDragging && m_canDrag) ReleaseStep();
}

void SpriteDrag::Update() {
    if (engine::Input::touchCount() > 1) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        if (m_isDown || InputTool::isOnUI()) return;
        if (dragCheckUiCanvas() && InputTool::CheckMouseOnUI()) return;
        Press();
    } else if (m_isDown) {
        if (engine::Input::GetMouseButton(0)) DragStep();
        else if (engine::Input::GetMouseButtonUp(0)) ReleaseStep();
    }
}

// ---- the steps ----

engine::Vector3 SpriteDrag::PointerWorld(const engine::Camera& camera, float depth) const {
    engine::Vector3 mouse = engine::Input::mousePosition();
    return camera.ScreenToWorldPoint(engine::Vector3(mouse.x, mouse.y, depth));
}

void SpriteDrag::Press() {
    engine::Camera* camera = rayCastCamera.Get();
    if (!camera) return;
    engine::Vector3 world = PointerWorld(*camera, 0.0f);
    // A zero direction turns the ray into a test of the single point under the pointer.
    std::vector<engine::RaycastHit2D> hits = engine::Physics2D::RaycastAll(
        engine::Vector2(world.x, world.y), engine::Vector2(0.0f, 0.0f), engine::Physics2D::POS_INF, dragRayCastMask);
    // With dragIgnoreTop set only the first hit counts: if three colliders lie under the pointer
    // and this object's is the second, the press is not taken.
    const std::size_t looked = dragIgnoreTop ? std::min<std::size_t>(hits.size(), 1) : hits.size();
    for (std::size_t i = 0; i < looked; ++i) {
        engine::Collider2D* collider = hits[i].collider.Get();
        if (!collider || collider->gameObject() != gameObject()) continue;
        m_isDown = true;
        m_downTime = engine::Time::realtimeSinceStartupAsDouble();
        m_mousePressPosition = engine::Input::mousePosition();
        return;
    }
}

void SpriteDrag::DragStep() {
    engine::Transform* target = dragTarget.Get();
    engine::Camera* camera = rayCastCamera.Get();
    if (!target || !camera) {
        m_isDown = false;
        m_isDragging = false;
        return;
    }
    // A vetoed begin leaves m_isDown set, so the checks are asked again in the next held frame.
    if (!m_isDragging) BeginStep();
    if (!m_isDragging) return;
    // The follow starts loose and tightens: from 0.3, the first frame covers 0.31 of the distance,
    // and after about 70 frames the target sits on the pointer's point.
    if (m_dragMoveDamp < 1.0f) m_dragMoveDamp += 0.01f;
    // The pointer becomes a world point at the target's present depth, so the depth is measured
    // anew before each move.
    m_screenPosition = camera->WorldToScreenPoint(target->position());
    engine::Vector3 offset = isDragOriginPoint ? engine::Vector3(dragOffset.x, dragOffset.y, 0.0f) : m_dragOffset;
    m_currentPosition = PointerWorld(*camera, m_screenPosition.z) + offset;
    target->SetPosition(engine::Vector3::Lerp(target->position(), m_currentPosition, m_dragMoveDamp));
    if (sendHoverEvent) {
        std::vector<engine::Collider2D*> found = Overlap();
        if (!found.empty()) {
            SendToFound(onHoverMethodName, found);
        } else {
            gameObject()->SendMessage(onHoverOutMethodName);
        }
    }
    OnDragAction.Invoke(this);
}

void SpriteDrag::BeginStep() {
    if (!isActiveAndEnabled() || !m_isDown) return;
    if (!DragValidCheckEvent.Empty() && !DragValidCheckEvent.Invoke()) {
        m_canDrag = false;
        return;
    }
    // Runs before the pose is cached, so whatever the handlers do to the target becomes part of
    // the pose returned to.
    OnPrevBeginDragAction.Invoke(this);
    engine::Transform* target = dragTarget.Get();
    engine::Camera* camera = rayCastCamera.Get();
    if (!target || !camera || !m_isDown) return; // the handlers may have ended the press
    m_dragMoveDamp = 0.3f;
    m_isDragging = true;
    m_canDrag = true;
    // A tween left from an earlier return would fight the drag; the pose cached next is the one it
    // had reached.
    engine::Tweens::Kill(target, false);

    // Cached before the scale, turn and z shift are applied, so that the return leads to the
    // untouched pose.
    m_cachePosition = target->position();
    m_cacheScale = target->localScale();
    m_cacheRotation = target->localEulerAngles();
    // The neutral values differ: 1 for the scale factor, 0 for the rotation. A scale of 2 with
    // factor 1.2 grows to 2.4.
    if (dragChangeScale != 1.0f)
        engine::Tweens::DoScale(target, m_cacheScale * dragChangeScale, DRAG_LOOK_SCALE_SECONDS);
    if (dragChangeRotate != 0.0f)
        engine::Tweens::DoLocalRotate(target, m_cacheRotation + engine::Vector3(0.0f, 0.0f, dragChangeRotate),
                                      DRAG_LOOK_ROTATE_SECONDS);
    target->SetPosition(target->position() + engine::Vector3(0.0f, 0.0f, dragOffsetZ));
    m_currentPosition = m_cachePosition;
    m_dragOffset = engine::Vector3::zero;
    SetDragSorting();

    // Measured after the z shift, so the offset fits the depth the drag runs at. With the target
    // at x 5 and the pointer at 4.5 the offset is 0.5, and the target does not jump to the
    // pointer.
    m_screenPosition = camera->WorldToScreenPoint(target->position());
    if (!isDragOriginPoint) m_dragOffset = target->position() - PointerWorld(*camera, m_screenPosition.z);
    OnBeginDragAction.Invoke(this);
}

void SpriteDrag::ReleaseStep() {
    m_isDown = false;
    if (!isActiveAndEnabled() || !m_isDragging) return;
    m_isDragging = false;
    engine::Transform* target = dragTarget.Get();
    if (target) {
        // The pick-up tweens may still be running and would pull against the ones started next.
        engine::Tweens::Kill(target, false);
        if (dragChangeScale != 0.0f) engine::Tweens::DoScale(target, m_cacheScale, RELEASE_LOOK_SECONDS);
        if (dragChangeRotate != 0.0f) engine::Tweens::DoLocalRotate(target, m_cacheRotation, RELEASE_LOOK_SECONDS);
    }
    // BackPosition handles the sorting itself in the effects that keep the object. Without a
    // return, x and y stay where the drag left them, and only the z shift and the sorting are
    // undone.
    if (releaseAutoBack) {
        BackPosition();
    } else if (target) {
        target->SetPosition(target->position() - engine::Vector3(0.0f, 0.0f, dragOffsetZ));
        RestoreSorting();
    }
    if (sendHoverEvent) {
        std::vector<engine::Collider2D*> found = Overlap();
        if (!found.empty()) SendToFound(onDropMethodName, found);
    }
    OnEndDragAction.Invoke(this);
}

void SpriteDrag::BackPosition() {
    OnTweenStartAction.Invoke(this);
    engine::Transform* target = dragTarget.Get();
    if (!target) return;
    engine::Ref<SpriteDrag> self(this);
    // Wraps a completion handler so that it runs only if this component still exists when the
    // tween ends.
    auto withSelf = [self](auto action) {
        return [self, action] {
            if (SpriteDrag* s = self.Get()) action(*s);
        };
    };
    switch (backEffect) {
        case DragBackEffect::TweenPosition: {
            // Disabled, the component takes no new press while the tween runs; the completion
            // handler enables it again.
            SetEnabled(false);
            m_canDrag = false;
            engine::Tweens::DoLocalRotate(target, m_cacheRotation, backDuring)->SetEase(tweenEase);
            engine::Tweens::DoScale(target, m_cacheScale, backDuring)->SetEase(tweenEase);
            // The flight keeps the z of the drag, so the sprite does not change depth on the way;
            // the handler then sets the full cached position.
            engine::Vector3 to(m_cachePosition.x, m_cachePosition.y, target->position().z);
            engine::Tweens::DoMove(target, to, backDuring)->SetEase(tweenEase)->OnComplete(withSelf([](SpriteDrag& s) {
                s.SetEnabled(true);
                s.m_canDrag = true;
                if (engine::Transform* t = s.dragTarget.Get()) t->SetPosition(s.m_cachePosition);
                s.RestoreSorting();
                s.OnTweenBackAction.Invoke(&s);
            }));
            break;
        }
        case DragBackEffect::TweenScale:
            SetEnabled(false);
            m_canDrag = false;
            // The target is home at once and grows from nothing, so its sorting need not wait for
            // the tween.
            RestoreSorting();
            target->SetPosition(m_cachePosition);
            target->SetLocalScale(engine::Vector3::zero);
            target->SetLocalEulerAngles(m_cacheRotation);
            engine::Tweens::DoScale(target, m_cacheScale, backDuring)->SetEase(tweenEase)->OnComplete(withSelf([](SpriteDrag& s) {
                s.SetEnabled(true);
                s.m_canDrag = true;
                s.OnTweenBackAction.Invoke(&s);
            }));
            break;
        case DragBackEffect::ScaleDestroy: {
            SetEnabled(false);
            m_canDrag = false;
            // Held as a handle because the object may be gone by the end of the tween. The sorting
            // is not restored for something about to be destroyed.
            engine::Ref<engine::SceneObject> object(target->gameObject());
            engine::Tweens::DoScale(target, engine::Vector3::zero, backDuring)->SetEase(tweenEase)->OnComplete(
                withSelf([object](SpriteDrag& s) {
                    if (engine::SceneObject* o = object.Get()) engine::Object::Destroy(o);
                    s.OnTweenBackAction.Invoke(&s);
                }));
            break;
        }
        case DragBackEffect::FadeOutDestroy: {
            SetEnabled(false);
            m_canDrag = false;
            engine::Ref<engine::SceneObject> object(target->gameObject());
            auto* group = target->gameObject()->AddComponent<engine::CanvasGroup>();
            engine::Tweens::DoFade(group, 0.0f, backDuring)->SetEase(tweenEase)->OnComplete(
                withSelf([object](SpriteDrag& s) {
                    if (engine::SceneObject* o = object.Get()) engine::Object::Destroy(o);
                    s.OnTweenBackAction.Invoke(&s);
                }));
            break;
        }
        // No return tween is started here, so OnTweenBackAction is not raised; the same holds for
        // the instant return below, which None, Immediately and unlisted values share.
        case DragBackEffect::Destroy:
            engine::Object::Destroy(target->gameObject());
            break;
        case DragBackEffect::None:
        case DragBackEffect::Immediately:
        default:
            RestoreSorting();
            target->SetPosition(m_cachePosition);
            target->SetLocalEulerAngles(m_cacheRotation);
            target->SetLocalScale(m_cacheScale);
            break;
    }
}

// ---- queries, messages and sorting ----

std::vector<engine::Collider2D*> SpriteDrag::Overlap() const {
    engine::Transform* centre = triggerPos.Get();
    if (!centre) return {};
    engine::Vector3 c = centre->position();
    engine::Vector2 at(c.x, c.y);
    switch (triggerType) {
        case TriggerType::Circle:
            return engine::Physics2D::OverlapCircleAll(at, triggerRadius, dropRayCastMask, MIN_DEPTH, MAX_DEPTH);
        case TriggerType::Range: {
            engine::Quaternion turn = centre->rotation();
            // triggerRange holds half sizes. Around the origin, (1, 0.5) unturned gives the
            // corners (-1, 0.5) and (1, -0.5), an area 2 wide and 1 high; turned by 90 degrees
            // they become (-0.5, -1) and (0.5, 1), an area 1 wide and 2 high.
            engine::Vector3 a = c + turn * engine::Vector3(-triggerRange.x, triggerRange.y, 0.0f);
            engine::Vector3 b = c + turn * engine::Vector3(triggerRange.x, -triggerRange.y, 0.0f);
            return engine::Physics2D::OverlapAreaAll(engine::Vector2(a.x, a.y), engine::Vector2(b.x, b.y),
                                                     dropRayCastMask, MIN_DEPTH, MAX_DEPTH);
        }
        case TriggerType::Point:
        default: return engine::Physics2D::OverlapPointAll(at, dropRayCastMask, MIN_DEPTH, MAX_DEPTH);
    }
}

void SpriteDrag::SendToFound(const std::string& method, const std::vector<engine::Collider2D*>& found) {
    engine::Transform* target = dragTarget.Get();
    engine::SceneObject* dragged = target ? target->gameObject() : nullptr;
    // Receivers may end the drag or destroy things; the handles tell what is still there.
    std::vector<engine::Ref<engine::Collider2D>> receivers;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Only the first collider found is considered; if it is this object's own, no other object
        // receives the message.
        if (dropIgnoreBottom && i > 0) break;
        if (found[i]->gameObject() == gameObject()) continue;
        receivers.emplace_back(found[i]);
    }
    for (const auto& r : receivers)
        if (engine::Collider2D* collider = r.Get()) collider->gameObject()->SendMessage(method, std::any(dragged));
    // The payloads differ: the others get the dragged SceneObject pointer, this object gets the
    // whole list found, so a method name handled on both sides has to expect either type.
    gameObject()->SendMessage(method, std::any(found));
}

std::vector<engine::SpriteRenderer*> SpriteDrag::Sprites() const {
    engine::Transform* target = dragTarget.Get();
    if (!target) return {};
    return target->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
}

void SpriteDrag::SetDragSorting() {
    for (engine::SpriteRenderer* sprite : Sprites()) {
        if (!dragSortLayerName.empty()) sprite->SetSortingLayerName(dragSortLayerName);
        // Adding instead of setting keeps the sprites' order among themselves: 1 and 3 with a
        // change of 100 become 101 and 103.
        sprite->sortingOrder += dragChangeOrder;
    }
}

void SpriteDrag::RestoreSorting() {
    for (engine::SpriteRenderer* sprite : Sprites()) {
        if (!m_sortLayerName.empty()) sprite->SetSortingLayerName(m_sortLayerName);
        // Undoes exactly one SetDragSorting, so it must run once per drag and with dragChangeOrder
        // unchanged since the begin.
        sprite->sortingOrder -= dragChangeOrder;
    }
}
