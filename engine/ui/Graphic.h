#pragma once
// The base of everything a canvas draws: a colour, a material, a raycast flag and a mesh of its own that it
// rebuilds on demand after something marked it dirty. Subclasses fill the mesh in OnPopulateMesh; mesh
// modifier components on the same object (rounded corners, ...) may change it afterwards.
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/runtime/Event.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;
class Material;
class Texture;
class Texture2D;

class Graphic : public UIBehaviour, public ICanvasElement {
public:
    static void Bind(engine::lua::ClassBuilder<Graphic>& c);
    Graphic() = default;

    static std::shared_ptr<Material> defaultGraphicMaterial();
    static std::shared_ptr<Texture2D> whiteTexture();

    Color color() const { return m_color; }
    void SetColor(const Color& c);
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }
    // Grows (negative) or shrinks (positive) the hit area: left, bottom, right, top.
    Vector4 raycastPadding;

    // The material set on the graphic, or the default one.
    std::shared_ptr<Material> material() const;
    void SetMaterial(std::shared_ptr<Material> m);
    virtual std::shared_ptr<Material> materialForRendering() const { return material(); }
    virtual std::shared_ptr<Texture> mainTexture() const;

    // The nearest enabled canvas on the object or above it; none outside a canvas.
    Canvas* canvas() const;
    CanvasRenderer& canvasRenderer() { return m_canvasRenderer; }
    const CanvasRenderer& canvasRenderer() const { return m_canvasRenderer; }
    int depth() const { return m_canvasRenderer.absoluteDepth; }

    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetLayoutDirty();
    bool verticesDirty() const { return m_vertsDirty; }
    bool materialDirty() const { return m_materialDirty; }
    Event<> dirtyVerticesCallback;
    Event<> dirtyMaterialCallback;
    Event<> dirtyLayoutCallback;

    // Rebuilds the mesh and material now when they are dirty; the canvas update does it every frame.
    void RebuildIfDirty();
    void Rebuild(CanvasUpdate executing) override;
    // The mesh as last built (RebuildIfDirty first for the current one).
    const std::vector<UIVertex>& vertices() const { return m_canvasRenderer.vertices(); }
    const std::vector<int>& indices() const { return m_canvasRenderer.indices(); }

    // The rect, snapped to screen pixels when the canvas is pixel perfect.
    Rect GetPixelAdjustedRect() const;
    Vector2 PixelAdjustPoint(const Vector2& point) const;

    // Whether a hit at the screen point lands: asks the raycast filters on the object and above it (masks,
    // canvas groups, alpha tests) up to the nearest canvas that overrides sorting.
    virtual bool Raycast(const Vector2& screenPoint, const Component* eventCamera) const;
    virtual void SetNativeSize() {}

    // Fades the tint the canvas renderer applies, not the colour field.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The canvas renderer's alpha times the canvas groups' alpha.
    float inheritedAlpha() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void OnCanvasHierarchyChanged() override { SetAllDirty(); }
    void OnTransformParentChanged() override { SetAllDirty(); }

    template <class V>
    void VisitFields(V& v) {
        v("color", m_color);
        v("raycastTarget", m_raycastTarget);
        v("raycastPadding", raycastPadding);
        v("material", m_material);
    }

protected:
    // The quad of the pixel-adjusted rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

    Color m_color{1, 1, 1, 1};
    bool m_raycastTarget = true;
    std::shared_ptr<Material> m_material;
    CanvasRenderer m_canvasRenderer;
    bool m_vertsDirty = true;
    bool m_materialDirty = true;
};

} // namespace engine
