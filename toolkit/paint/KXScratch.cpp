/*
 * Turns finger drags, a followed object and direct AddScratch calls into scratch strokes, drawn in
 * OnPostRender. Strokes live in two lists of render objects, mRenders for drags and following and
 * mHitScratchs for added scratches. A drag claims a render by tagging it with the finger id, later
 * drag calls find it by that tag, and the end of the drag releases it. Following uses the front
 * render, and a drag that has a render stops it.
 */
#include "toolkit/paint/KXScratch.h"

#include <cmath>

#include "core/bridge/ZNUtils.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "toolkit/effects/KXSurfaceKernels.h"
#include "toolkit/paint/KXScratchKernel.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 ScreenSize() { return Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())); }

void Emit(engine::ParticleSystem* effect, bool on) {
    if (effect) effect->emission.enabled = on;
}

} // namespace

// Works before Start too: there is no collider yet, and Start applies the stored value. Strokes
// are dropped whether switching on or off.
void KXScratch::SetIsEnable(bool value) {
    mIsEnable = value;
    if (engine::BoxCollider* plane = mBoxCollider.Get()) plane->SetEnabled(value);
    Clear();
}

void KXScratch::Clear() {
    for (const auto& r : mRenders) r->Clear();
    for (const auto& r : mHitScratchs) r->Clear();
    Emit(Effect.Get(), false);
}

std::shared_ptr<KXScratchRender> KXScratch::GenerateFreeRenderInScratchRenderList(
    std::vector<std::shared_ptr<KXScratchRender>>& list) {
    // A released render that still holds 3 or more points is not reused, so its stroke isn't cut
    // short. The search runs from the back, so the front render, which following uses, is taken
    // last.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->IsUsed && (*it)->points().size() < 3) return *it;
    auto render = std::make_shared<KXScratchRender>();
    if (engine::ParticleSystem* effect = Effect.Get()) {
        // Each render gets its own copy of the effect, so strokes can emit independently. Copies
        // start silent until a drag or following turns them on.
        if (engine::ParticleSystem* copy = engine::Instantiate(effect)) {
            copy->emission.enabled = false;
            copy->gameObject()->name = EFFECT_NAME;
            render->Effect = engine::Ref<engine::ParticleSystem>(copy);
        }
    }
    list.push_back(render);
    return render;
}

std::shared_ptr<KXScratchRender> KXScratch::GetCurrentRenderByTouchID(int tag) const {
    for (const auto& r : mRenders)
        if (r->Tag == tag) return r;
    return nullptr;
}

// OnPostRender calls this for mRenders every frame, so changed settings reach strokes already on
// screen.
void KXScratch::SetRendersProperties(KXScratchRender& render) const {
    render.SetProperties(mMaterial, ScratchWith, ForwardLength, BottomColor, TopColor, MidColor, ZValue, DieoutTime,
                         MinWith);
}

void KXScratch::RefreshEffectPosition(const Vector2& screenPosition, engine::ParticleSystem* emitter) const {
    const engine::Camera* ui = mUICamera.Get();
    if (!emitter || !ui) return;
    emitter->transform()->SetPosition(ui->ScreenToWorldPoint(Vector3(screenPosition.x, screenPosition.y, 0)));
}

bool KXScratch::FollowedScreenPoint(Vector2& point) {
    engine::RectTransform* follower = mFollow2DObject.Get();
    const engine::Camera* ui = mUICamera.Get();
    if (!follower) return false;
    if (!ui) {
        if (!m_warnedNoUICamera) engine::Log::Error("KXScratch: no UI camera to place the followed object with", this);
        m_warnedNoUICamera = true;
        return false;
    }
    const Vector3 s = ui->WorldToScreenPoint(follower->transform()->position());
    // The offset is a share of the screen: 0.1 across a width of 1920 moves the point 192 pixels.
    // On failure the point is left untouched.
    point = Vector2(s.x, s.y) + Vector2::Scale(mFollowOffset, ScreenSize());
    return true;
}

// A null follower ends following and silences the front render's effect.
void KXScratch::Follow2DObject(engine::RectTransform* follower, const Vector2& followOffsetInGL) {
    mFollow2DObject = engine::Ref<engine::RectTransform>(follower);
    mFollowOffset = followOffsetInGL;
    engine::ParticleSystem* effect = mRenders.empty() ? nullptr : mRenders.front()->Effect.Get();
    if (!follower) {
        Emit(effect, false);
        return;
    }
    Emit(effect, true);
    Vector2 point;
    if (FollowedScreenPoint(point)) RefreshEffectPosition(point, effect);
}

void KXScratch::AddScratch(const Vector2& star, const Vector2& end) {
    const Color yellow(1, 0.92156863f, 0.015686275f, 1);
    AddScratch(star, end, 0.01f, 0.01f, yellow, yellow, yellow, 0, 0.03f, 0.001f);
}

void KXScratch::AddScratch(const Vector2& star, const Vector2& end, float with, float forwardLength,
                           const Color& bottomColor, const Color& topColor, const Color& midColor, float zvalue,
                           float dieoutTime, float minWith) {
    std::shared_ptr<KXScratchRender> render = GetFreeHitScratch();
    // Set once per scratch, since OnPostRender doesn't refresh this list; a reused render would
    // otherwise keep its previous look.
    render->SetProperties(mMaterial, with, forwardLength, bottomColor, topColor, midColor, zvalue, dieoutTime, minWith);
    render->AddScratch(star, end);
}

void KXScratch::OnDragStart() {
    if (!mIsEnable || engine::Input::touchCount() == 0) return;
    const int finger = engine::Input::GetTouch(0).fingerId;
    OnScratchDragBegin.Invoke(this);
    std::shared_ptr<KXScratchRender> render = GetFreeRender();
    render->IsUsed = true;
    render->Tag = finger;
    // A render counts as free with up to two points left, and those would join the new stroke.
    render->Clear();
}

void KXScratch::OnDrag(const Vector2& delta) {
    if (!mIsEnable || engine::Input::touchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    std::shared_ptr<KXScratchRender> render = GetCurrentRenderByTouchID(touch.fingerId);
    if (!render) return;
    // Must come before the emission is switched on: it silences the front render, which may be the
    // very one being dragged.
    Follow2DObject(nullptr);
    Emit(render->Effect.Get(), true);

    const Vector2 screen = ScreenSize();
    const Vector2 force(delta.x / screen.x, delta.y / screen.y);
    if (!OnScratchDragMoving.Empty()) OnScratchDragMoving.Invoke(this, force);

    engine::SceneObject* target = HitTarget.Get();
    if (!target) return;
    // The path is tested from the previous position in small steps, so a fast drag can't jump over
    // the target. A drag of no length still tests one point.
    const Vector2 from = touch.position - delta;
    const Vector2 direction = delta.Normalized();
    const int length = static_cast<int>(delta.Magnitude());
    for (int along = 0; along <= length; along += HIT_STEP_PIXELS) {
        const Vector2 point = from + direction * static_cast<float>(along);
        if (ZNUtils::IsScreenPointHitObject(Vector3(point.x, point.y, 0), target, true)) {
            OnTriggerHit.Invoke(force, point, target);
            // One hit is reported per drag call, at the first point that touches the target.
            return;
        }
    }
}

void KXScratch::OnDragEnd() {
    if (!mIsEnable || engine::Input::touchCount() == 0) return;
    std::shared_ptr<KXScratchRender> render = GetCurrentRenderByTouchID(engine::Input::GetTouch(0).fingerId);
    if (!render) return;
    // The render stays in the list and is still drawn. Clearing the tag keeps a later touch with
    // the same finger id from finding this stroke.
    render->IsUsed = false;
    render->Tag = KXScratchRender::NO_FINGER;
    Emit(render->Effect.Get(), false);
    OnScratchDragEnd.Invoke(this);
}

void KXScratch::Awake() {
    // The material comes first because SetRendersProperties hands it to the render below.
    mMaterial = std::make_shared<engine::Material>(KXSurfaceKernels::ShaderNamed(KXScratchKernel::SHADER));
    Emit(Effect.Get(), false);
    if (mRenders.empty()) SetRendersProperties(*GetFreeRender());
}

void KXScratch::Start() {
    auto* plane = gameObject()->AddComponent<engine::BoxCollider>();
    // A flat plane, 999 units wide and high, placed HitPlaneDis along the local forward axis.
    plane->size = Vector3(999, 999, 0);
    // In front of the camera whichever way it is turned: along its local forward axis.
    plane->center = plane->center + Vector3::forward * HitPlaneDis;
    plane->SetEnabled(mIsEnable);
    mBoxCollider = engine::Ref<engine::BoxCollider>(plane);
}

void KXScratch::OnPostRender() {
    if (!mIsEnable) return;
    if (mFollow2DObject && !mRenders.empty()) {
        Vector2 point;
        if (FollowedScreenPoint(point)) {
            const Vector2 screen = ScreenSize();
            // Points are stored as shares of the screen: 960 of 1920 pixels becomes 0.5. One is
            // added each frame, even when the object stands still.
            mRenders.front()->AddNewPoint(Vector2(point.x / screen.x, point.y / screen.y));
            RefreshEffectPosition(point, mRenders.front()->Effect.Get());
        }
    }
    for (const auto& r : mHitScratchs) r->Render();
    for (const auto& r : mRenders) {
        SetRendersProperties(*r);
        r->Render();
    }
}
