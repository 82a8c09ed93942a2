/*
 * Keeps a canvas element's colour and material and turns them into the mesh, material and texture
 * its canvas renderer draws. A change sets a dirty flag and, while the graphic is active, queues
 * it with the current canvas update registry; the registry's PreRender step then rebuilds whatever
 * is flagged. Disabling clears the renderer and leaves the queue, and enabling marks everything
 * dirty again, so changes made in between are not lost. Hit filtering and tint fades also live
 * here, the fades being run by the same registry.
 */
#include "engine/ui/Graphic.h"

#include <optional>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

std::shared_ptr<Material> Graphic::defaultGraphicMaterial() {
    // Built on first use and shared by each graphic without a material of its own, so editing the
    // returned object changes them all.
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default UI Material";
        return m;
    }();
    return material;
}

std::shared_ptr<Texture2D> Graphic::whiteTexture() {
    static std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(4, 4);
        // One entry per texel: 4 x 4 = 16.
        std::vector<Color32> white(16, Color32(255, 255, 255, 255));
        t->SetPixels32(white);
        t->Apply();
        t->name = "White";
        return t;
    }();
    return texture;
}

void Graphic::SetColor(const Color& c) {
    // An exact comparison, so setting the same colour again queues no rebuild. The colour is baked
    // into the vertices, which is why a change dirties the mesh and not the material.
    if (c.r == m_color.r && c.g == m_color.g && c.b == m_color.b && c.a == m_color.a) return;
    m_color = c;
    SetVerticesDirty();
}

std::shared_ptr<Material> Graphic::material() const { return m_material ? m_material : defaultGraphicMaterial(); }

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    // Compares with the stored pointer, not with material(): null stands for the default material,
    // and passing null returns the graphic to it.
    if (m == m_material) return;
    m_material = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Texture> Graphic::mainTexture() const { return whiteTexture(); }

// Walks upwards from the object itself. An ancestor counts only while it is active in the
// hierarchy, but the graphic's own object is searched even when inactive.
Canvas* Graphic::canvas() const {
    for (SceneObject* o = gameObject(); o; o = o->parent())
        if (o->activeInHierarchy() || o == gameObject())
            for (Component* c : o->components())
                if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->enabled()) return cv;
    return nullptr;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    // Set before the activity check, so an inactive graphic remembers that its mesh is stale. The
    // callback below fires in either case.
    m_vertsDirty = true;
    if (IsActive())
        if (CanvasUpdateRegistry* reg = CanvasUpdateRegistry::Current()) reg->RegisterCanvasElementForGraphicRebuild(this);
    dirtyVerticesCallback.Invoke();
}

void Graphic::SetMaterialDirty() {
    // Works like the vertex flag and uses the same queue, so one registration can serve both kinds
    // of change.
    m_materialDirty = true;
    if (IsActive())
        if (CanvasUpdateRegistry* reg = CanvasUpdateRegistry::Current()) reg->RegisterCanvasElementForGraphicRebuild(this);
    dirtyMaterialCallback.Invoke();
}

// Layout has no flag and no rebuild step here; listeners of the callback have to react themselves.
void Graphic::SetLayoutDirty() { dirtyLayoutCallback.Invoke(); }

// Each update step clears its own flag, so a second call without a new change does nothing. An
// override of UpdateGeometry or UpdateMaterial has to clear the flag too, or the work repeats on
// each call.
void Graphic::RebuildIfDirty() {
    if (m_vertsDirty) UpdateGeometry();
    if (m_materialDirty) UpdateMaterial();
}

void Graphic::Rebuild(CanvasUpdate executing) {
    // Other phases of the canvas update are ignored; the mesh is built at PreRender.
    if (executing == CanvasUpdate::PreRender) RebuildIfDirty();
}

void Graphic::UpdateGeometry() {
    VertexHelper vh;
    RectTransform* rt = rectTransform();
    if (rt) {
        Rect r = rt->rect();
        // A rect with a negative side yields no base mesh. Modifiers still run, then on an empty
        // helper, so they must cope with having no vertices.
        if (r.width >= 0 && r.height >= 0) OnPopulateMesh(vh);
    }
    if (SceneObject* o = gameObject()) {
        auto comps = o->components();
        for (Component* c : comps)
            if (auto* m = dynamic_cast<IMeshModifier*>(c); m && c->enabled()) m->ModifyMesh(vh);
    }
    // Comes after the modifiers, so that triangles they added or changed are covered as well, and
    // before the renderer receives the mesh.
    vh.DropInvalidTriangles();
    m_canvasRenderer.SetMesh(vh.vertices(), vh.indices());
    m_vertsDirty = false;
}

void Graphic::UpdateMaterial() {
    m_canvasRenderer.material = materialForRendering();
    m_canvasRenderer.texture = mainTexture();
    m_materialDirty = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    Color32 c(m_color);
    // Discards what the helper already held, so the indices 0 to 3 used below refer to these four
    // corners.
    vh.Clear();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, Vector2(0, 0));
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, Vector2(0, 1));
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, Vector2(1, 1));
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, Vector2(1, 0));
    // The corners run bottom left, top left, top right, bottom right. The two triangles share the
    // diagonal from corner 0 to corner 2 and have the same winding.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect() const {
    return RectTransformUtility::PixelAdjustRect(rectTransform(), canvas());
}

Vector2 Graphic::PixelAdjustPoint(const Vector2& point) const {
    return RectTransformUtility::PixelAdjustPoint(point, rectTransform(), canvas());
}

bool Graphic::Raycast(const Vector2& screenPoint, const Component* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    // Becomes true once an enabled group asks to ignore its parents. That group is still
    // consulted; groups met after it are skipped, while filters of other kinds keep their say.
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    for (const SceneObject* o = gameObject(); o; o = continueTraversal ? o->parent() : nullptr) {
        for (Component* c : o->components()) {
            // Stops the climb after this object, not at once: the remaining components here are
            // still asked.
            if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->overrideSorting) continueTraversal = false;
            auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<const CanvasGroup*>(c)) {
                // A disabled group neither blocks the hit nor cuts off the groups above it.
                if (!group->enabled()) continue;
                if (!ignoreParentGroups) {
                    if (group->ignoreParentGroups()) ignoreParentGroups = true;
                    valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                }
            } else {
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
    }
    return true;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    Color current = m_canvasRenderer.GetColor();
    if (!useRGB && !useAlpha) return;
    Color to = target;
    // Channels that are not faded keep their present value. With a current tint of (1, 1, 1, 0.5),
    // a target of (1, 0, 0, 0) and only alpha in use, the fade ends at (1, 1, 1, 0).
    if (!useRGB) to = Color(current.r, current.g, current.b, target.a);
    if (!useAlpha) to.a = current.a;
    CanvasUpdateRegistry* reg = CanvasUpdateRegistry::Current();
    // With no time to spend, or no registry to run the fade, the tint jumps to its end value. A
    // fade already running is stopped first, otherwise it could overwrite that value.
    if (duration <= 0 || !reg) {
        if (reg) reg->StopFade(this);
        m_canvasRenderer.SetColor(to);
        return;
    }
    reg->StartFade(this, current, to, duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is a filler: with RGB switched off, CrossFadeColor replaces it with the current
    // tint.
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

float Graphic::inheritedAlpha() const { return m_canvasRenderer.GetAlpha() * CanvasGroup::GroupAlpha(gameObject()); }

void Graphic::Awake() {
    // The geometry and hit tests need a rect, so an object that lacks a RectTransform is given
    // one.
    if (gameObject() && !rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() {
    m_canvasRenderer.Clear();
    m_canvasRenderer.absoluteDepth = -1;
    // The renderer has just been emptied, so the mesh must count as stale even if nothing else
    // changes before the next enable.
    m_vertsDirty = true;
    if (Runtime* rt = Runtime::Current(); rt)
        if (auto* reg = rt->FindService<CanvasUpdateRegistry>()) reg->UnregisterCanvasElementForRebuild(this);
}

void Graphic::OnDestroy() {
    if (Runtime* rt = Runtime::Current(); rt)
        if (auto* reg = rt->FindService<CanvasUpdateRegistry>()) {
            // The registry was handed raw pointers to this graphic, for rebuilds and for fades.
            // Both have to be withdrawn before the object goes away; disabling withdraws only the
            // rebuild.
            reg->UnregisterCanvasElementForRebuild(this);
            reg->StopFade(this);
        }
}

void Graphic::Bind(lua::ClassBuilder<Graphic>& c) {
    c.Base<UIBehaviour>();
    // Scripts write through the setter, so an assignment marks the graphic dirty just as it does
    // from C++.
    c.Property("color", &Graphic::color, &Graphic::SetColor);
    c.Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
    c.Field("raycastPadding", &Graphic::raycastPadding);
    c.Property("material", &Graphic::material, &Graphic::SetMaterial);
    c.Property("materialForRendering", &Graphic::materialForRendering);
    c.Property("mainTexture", &Graphic::mainTexture);
    c.Property("canvas", &Graphic::canvas);
    c.Property("depth", &Graphic::depth);
    c.Method("SetAllDirty", &Graphic::SetAllDirty);
    c.Method("SetVerticesDirty", &Graphic::SetVerticesDirty);
    c.Method("SetMaterialDirty", &Graphic::SetMaterialDirty);
    c.Method("SetLayoutDirty", &Graphic::SetLayoutDirty);
    c.Method("SetNativeSize", &Graphic::SetNativeSize);
    c.Method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect);
    c.Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint);
    c.Method("Raycast", &Graphic::Raycast);
    // A default argument is lost when a method is bound by pointer, so this wrapper restores it: a
    // script that omits useRGB gets true.
    c.Method("CrossFadeColor", [](Graphic& g, const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                                  std::optional<bool> useRGB) {
        g.CrossFadeColor(target, duration, ignoreTimeScale, useAlpha, useRGB.value_or(true));
    });
    c.Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
    c.Property("inheritedAlpha", &Graphic::inheritedAlpha);
}

} // namespace engine
