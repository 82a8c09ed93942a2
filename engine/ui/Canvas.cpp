/*
 * Places screen-space canvases and answers questions about sorting, scale and camera. The
 * outermost enabled canvas is the root: nested ones take their scale and camera from it, and their
 * sorting too unless they override it. UpdatePlacement fits the root's rect to the screen, and
 * runs again when the mode, scale or parent changes and on enable.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

namespace {
// Exact comparison, so even the smallest change is written while equal values cause no setter
// call.
bool Differs(const Vector3& a, const Vector3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }
bool Differs(const Vector2& a, const Vector2& b) { return a.x != b.x || a.y != b.y; }
} // namespace

void Canvas::SetRenderMode(RenderMode mode) {
    m_renderMode = mode;
    UpdatePlacement();
}

// Asks the root, not the nearest canvas above. The recursion ends after one step, because the root
// is its own root.
int Canvas::sortingOrder() const {
    if (overrideSorting || isRootCanvas()) return m_sortingOrder;
    return rootCanvas()->sortingOrder();
}

int Canvas::sortingLayerID() const {
    if (overrideSorting || isRootCanvas()) return m_sortingLayerID;
    return rootCanvas()->sortingLayerID();
}

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID()); }
void Canvas::SetSortingLayerName(const std::string& name) { m_sortingLayerID = SortingLayer::NameToID(name); }

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? m_scaleFactor : root->scaleFactor();
}

// Writing the test as a negation also rejects NaN, which fails every comparison.
void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) return; // a non-positive scale would collapse the canvas
    if (factor == m_scaleFactor) return;
    m_scaleFactor = factor;
    UpdatePlacement();
}

// Does not stop at the first canvas found: each enabled one higher up replaces it, so the
// outermost wins. Disabled ancestors are skipped, but this canvas counts even when disabled if
// none is above it.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    SceneObject* o = gameObject();
    for (SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

int Canvas::renderOrder() const {
    CanvasRegistry* reg = CanvasRegistry::Existing();
    return reg ? reg->RenderOrderOf(rootCanvas()) : 0;
}

// Returns null for an overlay, and also when the assigned component offers no camera projection.
Component* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Component* cam = root->worldCamera.Get();
    return ICameraProjection::Of(cam) ? cam : nullptr;
}

Rect Canvas::pixelRect() const { return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); }

void Canvas::Awake() {
    if (gameObject() && !rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (CanvasRegistry* reg = CanvasRegistry::Current()) reg->Add(this);
    UpdatePlacement();
}

void Canvas::OnDisable() {
    if (CanvasRegistry* reg = CanvasRegistry::Existing()) reg->Remove(this);
}

void Canvas::OnTransformParentChanged() { UpdatePlacement(); }

// Leaves nested and world-space canvases alone, since their placement belongs to their parent or
// the scene.
void Canvas::UpdatePlacement() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas() || m_renderMode == RenderMode::WorldSpace) return;
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    float sf = m_scaleFactor > 0 ? m_scaleFactor : 1.0f;
    const ICameraProjection* cam =
        m_renderMode == RenderMode::ScreenSpaceCamera ? ICameraProjection::Of(worldCamera.Get()) : nullptr;

    // With both anchors at one point, sizeDelta is the actual size; the centred pivot lets the
    // position below be the middle of the screen.
    if (Differs(rt->anchorMin(), Vector2::zero)) rt->SetAnchorMin(Vector2::zero);
    if (Differs(rt->anchorMax(), Vector2::zero)) rt->SetAnchorMax(Vector2::zero);
    if (Differs(rt->pivot(), Vector2(0.5f, 0.5f))) rt->SetPivot(Vector2(0.5f, 0.5f));
    // The size is in canvas units: 1920 by 1080 pixels at a factor of 2 gives 960 by 540, which
    // the scale of 2 enlarges to the full screen.
    Vector2 size(w / sf, h / sf);
    if (Differs(rt->sizeDelta(), size)) rt->SetSizeDelta(size);

    Vector3 position(w * 0.5f, h * 0.5f, 0.0f);
    Quaternion rotation = Quaternion::identity;
    float scale = sf;
    // Puts the canvas in front of the camera at planeDistance and scales it to the visible width
    // there: 16 world units over a width of 1920 gives about 0.0083. Without a usable camera, the
    // overlay values above stay.
    if (cam) {
        position = cam->ScreenToWorldPoint(Vector3(w * 0.5f, h * 0.5f, planeDistance));
        Vector3 left = cam->ScreenToWorldPoint(Vector3(0, h * 0.5f, planeDistance));
        Vector3 right = cam->ScreenToWorldPoint(Vector3(w, h * 0.5f, planeDistance));
        float worldWidth = Vector3::Distance(left, right);
        scale = size.x > 0 ? worldWidth / size.x : 1.0f;
        rotation = worldCamera->transform()->rotation();
    }
    // Divides out the parent's scale so that the world scale comes out right: a wanted 2 under a
    // parent of 4 needs a local 0.5. A zero parent scale gives 0 instead of a division by zero.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    Vector3 localScale(div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z));
    if (Differs(rt->localScale(), localScale)) rt->SetLocalScale(localScale);
    // The absolute value matters because a quaternion and its negative are the same rotation. The
    // tolerances here and below keep rounding noise from causing a write on each call.
    if (std::fabs(Quaternion::Dot(rt->rotation(), rotation)) < 0.999999f) rt->SetRotation(rotation);
    if (Vector3::Distance(rt->position(), position) > 1e-4f) rt->SetPosition(position);
}

void Canvas::ForceUpdateCanvases() {
    if (CanvasRegistry* reg = CanvasRegistry::Current()) reg->UpdateAll();
}

// renderMode and scaleFactor are bound through their setters so that a change from a script
// reaches UpdatePlacement. Properties given only a getter have no setter to call.
void Canvas::Bind(lua::ClassBuilder<Canvas>& c) {
    c.Base<UIBehaviour>();
    c.Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode);
    c.Field("worldCamera", &Canvas::worldCamera);
    c.Field("planeDistance", &Canvas::planeDistance);
    c.Field("pixelPerfect", &Canvas::pixelPerfect);
    c.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    c.Field("targetDisplay", &Canvas::targetDisplay);
    c.Field("overrideSorting", &Canvas::overrideSorting);
    c.Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);
    c.Property("sortingLayerID", &Canvas::sortingLayerID, &Canvas::SetSortingLayerID);
    c.Property("sortingLayerName", &Canvas::sortingLayerName, &Canvas::SetSortingLayerName);
    c.Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
    c.Property("rootCanvas", &Canvas::rootCanvas);
    c.Property("isRootCanvas", &Canvas::isRootCanvas);
    c.Property("renderOrder", &Canvas::renderOrder);
    c.Property("eventCamera", &Canvas::eventCamera);
    c.Property("pixelRect", &Canvas::pixelRect);
    c.Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
}

} // namespace engine
