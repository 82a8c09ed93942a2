#pragma once
// Lets the player pick up a 2D sprite object with the mouse or one finger, carry it with a damped follow, tell the
// objects under it that something hovers over them or was dropped on them (messages by method name), and on
// release leave it where it is or send it back with one of the return effects.
//
// It reads the pointer itself once per frame (no event-system notifications), skips frames with more than one
// touch down and asks InputTool whether the pointer is over UI. A press picks the 2D colliders under the pointer
// with a zero-length ray; the drag begins in the first frame the button is still held after the press.
//
// Messages, each to every component of the receiving object, nobody handling one being no error:
//   hover  (onHoverMethodName)    to the object(s) under the dragged one: std::any(SceneObject*) the drag target's
//                                 object; to this component's object: std::any(std::vector<Collider2D*>) found
//   hover-out (onHoverOutMethodName) to this component's object, no argument, in drag frames where nothing is found
//   drop   (onDropMethodName)     at the release, with the same receivers and arguments as hover
#include <functional>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {
class Camera;
class Collider2D;
class SpriteRenderer;
class Transform;
} // namespace engine

class SpriteDrag : public engine::Component {
public:
    enum class TriggerType { Point = 0, Circle = 1, Range = 2 };
    enum class DragBackEffect {
        None = 0,
        Immediately = 1,
        TweenPosition = 2,
        TweenScale = 3,
        ScaleDestroy = 4,
        FadeOutDestroy = 5,
        Destroy = 6,
    };
    // False vetoes the start of a drag.
    using DragValidCheck = std::function<bool()>;
    using SpriteDragEvent = engine::Event<SpriteDrag*>;

    // Several checks may be subscribed; each is asked and the last one's answer counts.
    class DragValidCheckList {
    public:
        int Add(DragValidCheck check);
        void RemoveById(int id);
        bool Empty() const { return m_checks.empty(); }
        bool Invoke() const;

    private:
        std::vector<std::pair<int, DragValidCheck>> m_checks;
        int m_lastId = 0;
    };

    // A press over UI starts no drag; kept per run, true at the start.
    static bool dragCheckUiCanvas();
    static void SetDragCheckUiCanvas(bool value);

    engine::Ref<engine::Transform> dragTarget;  // what moves; this component's own object when empty at start
    engine::Ref<engine::Camera> rayCastCamera;  // screen and world conversions; the main camera when empty
    int dragRayCastMask = -1;                   // layers picked at the press
    int dropRayCastMask = -1;                   // layers searched for hover and drop
    bool dragIgnoreTop = true;      // the press counts only when this object is the first hit (false: any hit)
    bool dropIgnoreBottom = true;   // only the first collider found gets hover and drop (false: all of them)
    bool isDragOriginPoint = false; // the origin follows the pointer plus dragOffset (false: the grab offset stays)
    engine::Vector2 dragOffset;
    float dragOffsetZ = 0.0f;       // added to the target's z while dragged
    float dragChangeScale = 1.0f;   // scale factor while dragged
    float dragChangeRotate = 0.0f;  // degrees added to the local z rotation while dragged
    std::string dragSortLayerName;  // sorting layer while dragged; the target's own when empty at start
    int dragChangeOrder = 0;        // added to every sprite's sorting order while dragged
    engine::Ref<engine::Transform> triggerPos; // centre of the hover/drop shape; dragTarget when empty at start
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 0.5f;
    engine::Vector2 triggerRange{0.5f, 0.5f}; // half extents for Range
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;   // the release runs the return effect
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;        // seconds of the return tweens
    engine::Ease tweenEase = engine::Ease::Linear;

    SpriteDragEvent OnPrevBeginDragAction;
    SpriteDragEvent OnBeginDragAction;
    SpriteDragEvent OnDragAction;
    SpriteDragEvent OnEndDragAction;
    SpriteDragEvent OnTweenStartAction;
    SpriteDragEvent OnTweenBackAction;
    DragValidCheckList DragValidCheckEvent;

    double mouseDownTime() const { return m_downTime; }
    const engine::Vector3& mousePressPosition() const { return m_mousePressPosition; }
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    // False also drops the press and the drag at once, with no event and nothing restored.
    void SetCanDrag(bool value);
    engine::Vector3 orginToTriggerOffset() const;

    // Back to the world position, local Euler angles or local scale the target had when the component started.
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    // Runs the return effect.
    void BackPosition();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

    template <class V>
    void VisitFields(V& v) {
        v("dragTarget", dragTarget);
        v("rayCastCamera", rayCastCamera);
        v("dragRayCastMask", dragRayCastMask);
        v("dropRayCastMask", dropRayCastMask);
        v("dragIgnoreTop", dragIgnoreTop);
        v("dropIgnoreBottom", dropIgnoreBottom);
        v("isDragOriginPoint", isDragOriginPoint);
        v("dragOffset", dragOffset);
        v("dragOffsetZ", dragOffsetZ);
        v("dragChangeScale", dragChangeScale);
        v("dragChangeRotate", dragChangeRotate);
        v("dragSortLayerName", dragSortLayerName);
        v("dragChangeOrder", dragChangeOrder);
        v("triggerPos", triggerPos);
        v("triggerType", triggerType);
        v("triggerRadius", triggerRadius);
        v("triggerRange", triggerRange);
        v("sendHoverEvent", sendHoverEvent);
        v("onHoverMethodName", onHoverMethodName);
        v("onHoverOutMethodName", onHoverOutMethodName);
        v("onDropMethodName", onDropMethodName);
        v("releaseAutoBack", releaseAutoBack);
        v("backEffect", backEffect);
        v("backDuring", backDuring);
        v("tweenEase", tweenEase);
    }

private:
    void Press();
    void DragStep();
    void BeginStep();
    void ReleaseStep();
    // Colliders under the trigger shape, on dropRayCastMask, at depths -100 to 100.
    std::vector<engine::Collider2D*> Overlap() const;
    // Sends the message to the first (or every) collider found that is not this object's, then the list to this
    // object.
    void SendToFound(const std::string& method, const std::vector<engine::Collider2D*>& found);
    std::vector<engine::SpriteRenderer*> Sprites() const;
    void SetDragSorting();
    void RestoreSorting();
    engine::Vector3 PointerWorld(const engine::Camera& camera, float depth) const;

    float m_dragMoveDamp = 0.0f;
    engine::Vector3 m_cachePosition;
    engine::Vector3 m_cacheScale;
    engine::Vector3 m_cacheRotation;
    engine::Vector3 m_defaultPosition;
    engine::Vector3 m_defaultScale;
    engine::Vector3 m_defaultRotation;
    engine::Vector3 m_dragOffset;
    engine::Vector3 m_screenPosition;
    engine::Vector3 m_currentPosition;
    engine::Vector3 m_mousePressPosition;
    double m_downTime = 0.0;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;
    std::string m_sortLayerName;
};
