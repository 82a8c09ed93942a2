#pragma once
// Swipe trails drawn over a camera's picture after it rendered: one trail that follows a UI object, straight
// scratch strokes added on request, and a trail per dragging finger, with an optional particle effect at each
// trail's head. Drag steps are tested against HitTarget every 8 pixels along the swipe; the first point that
// hits raises OnTriggerHit. A box collider of (999, 999, 0) HitPlaneDis in front of the camera is the target
// for the pointer rays that bring the drag notifications.
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/paint/KXScratchRender.h"

class KXScratch : public engine::Component, public engine::RenderCallbacks {
public:
    static constexpr const char* EFFECT_NAME = "ScratchRender--Effect";
    static constexpr int HIT_STEP_PIXELS = 8;

    using EventTriggerHit = engine::Event<engine::Vector2, engine::Vector2, engine::SceneObject*>::Handler; // force, hitPoint, hitGo
    using EventMoving = engine::Event<engine::Object*, engine::Vector2>::Handler; // sender, force
    using EventDrag = engine::Event<engine::Object*>::Handler;                    // sender

    engine::Event<engine::Vector2, engine::Vector2, engine::SceneObject*> OnTriggerHit;
    engine::Event<engine::Object*, engine::Vector2> OnScratchDragMoving;
    engine::Event<engine::Object*> OnScratchDragBegin;
    engine::Event<engine::Object*> OnScratchDragEnd;
    float ScratchWith = 0.015f;
    engine::Color TopColor{1, 0.19f, 0, 0.78f};
    engine::Color BottomColor{1, 0.19f, 0, 0.78f};
    engine::Color MidColor = engine::Color::white;
    float ZValue = 0;
    float ForwardLength = 0.02f;
    float DieoutTime = 0.02f;
    float MinWith = 0.001f;
    float HitPlaneDis = 100;
    engine::Ref<engine::SceneObject> HitTarget;
    engine::Ref<engine::ParticleSystem> Effect;
    std::shared_ptr<engine::Material> mMaterial;
    std::vector<std::shared_ptr<KXScratchRender>> mRenders;
    std::vector<std::shared_ptr<KXScratchRender>> mHitScratchs;
    engine::Ref<engine::BoxCollider> mBoxCollider;
    engine::Ref<engine::RectTransform> mFollow2DObject;
    engine::Ref<engine::Camera> mUICamera;
    engine::Vector2 mFollowOffset;

    bool IsEnable() const { return mIsEnable; }
    // Also enables or disables the hit plane, and clears every trail.
    void SetIsEnable(bool value);
    void Clear();

    std::shared_ptr<KXScratchRender> GetFreeRender() { return GenerateFreeRenderInScratchRenderList(mRenders); }
    std::shared_ptr<KXScratchRender> GetFreeHitScratch() { return GenerateFreeRenderInScratchRenderList(mHitScratchs); }
    // The last trail of the list that no finger owns and holds fewer than 3 points, or a new one appended.
    std::shared_ptr<KXScratchRender> GenerateFreeRenderInScratchRenderList(std::vector<std::shared_ptr<KXScratchRender>>& list);
    std::shared_ptr<KXScratchRender> GetCurrentRenderByTouchID(int tag) const;
    void SetRendersProperties(KXScratchRender& render) const;
    void RefreshEffectPosition(const engine::Vector2& screenPosition, engine::ParticleSystem* emitter) const;

    void Follow2DObject(engine::RectTransform* follower) { Follow2DObject(follower, engine::Vector2(0, 0)); }
    // followOffsetInGL: fractions of the screen size.
    void Follow2DObject(engine::RectTransform* follower, const engine::Vector2& followOffsetInGL);

    void AddScratch(const engine::Vector2& star, const engine::Vector2& end);
    void AddScratch(const engine::Vector2& star, const engine::Vector2& end, float with, float forwardLength,
                    const engine::Color& bottomColor, const engine::Color& topColor, const engine::Color& midColor,
                    float zvalue, float dieoutTime, float minWith);

    // Drag notifications from the host's pointer delivery; delta is the pointer movement in pixels.
    void OnDragStart();
    void OnDrag(const engine::Vector2& delta);
    void OnDragEnd();

    void Awake() override;
    void Start() override;
    void OnPostRender() override;

    template <class V>
    void VisitFields(V& v) {
        v("ScratchWith", ScratchWith);
        v("TopColor", TopColor);
        v("BottomColor", BottomColor);
        v("MidColor", MidColor);
        v("ZValue", ZValue);
        v("ForwardLength", ForwardLength);
        v("DieoutTime", DieoutTime);
        v("MinWith", MinWith);
        v("HitPlaneDis", HitPlaneDis);
        v("HitTarget", HitTarget);
        v("Effect", Effect);
        v("mIsEnable", mIsEnable);
        v("mFollow2DObject", mFollow2DObject);
        v("mUICamera", mUICamera);
        v("mFollowOffset", mFollowOffset);
    }

private:
    // The follower's screen point plus the offset in pixels; false (with one error) without a UI camera.
    bool FollowedScreenPoint(engine::Vector2& point);
    bool mIsEnable = true;
    bool m_warnedNoUICamera = false;
};
