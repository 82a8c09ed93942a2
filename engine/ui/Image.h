#pragma once
// A sprite drawn into the rect: stretched (Simple), nine-sliced by the sprite's border (Sliced), repeated
// (Tiled) or partly revealed (Filled: horizontally, vertically or radially around a corner, an edge or the
// centre).
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector4.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class Sprite;

class Image : public MaskableGraphic, public ICanvasRaycastFilter, public ILayoutElement {
public:
    static void Bind(engine::lua::ClassBuilder<Image>& c);
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    std::shared_ptr<Sprite> overrideSprite() const { return activeSprite(); }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    // The override sprite when set, else the sprite.
    std::shared_ptr<Sprite> activeSprite() const { return m_overrideSprite ? m_overrideSprite : m_sprite; }

    Type type() const { return m_type; }
    void SetType(Type t);
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v);
    bool fillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool v);
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m);
    // 0..1, clamped.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float v);
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v);
    // One of the Origin enums of the fill method, as a number.
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int v);
    bool useSpriteMesh() const { return m_useSpriteMesh; }
    void SetUseSpriteMesh(bool v);
    float pixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float v);
    // Hits where the sprite is less opaque than this are ignored; 0 accepts every hit.
    float alphaHitTestMinimumThreshold = 0.0f;

    bool hasBorder() const;
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    float multipliedPixelsPerUnit() const { return pixelsPerUnit() * m_pixelsPerUnitMultiplier; }

    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rect to the sprite's pixels (anchors collapsed to the minimum anchor).
    void SetNativeSize() override;
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const override;

    float minWidth() const override;
    float preferredWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;

    template <class V>
    void VisitFields(V& v) {
        MaskableGraphic::VisitFields(v);
        v("sprite", m_sprite);
        v("type", m_type);
        v("preserveAspect", m_preserveAspect);
        v("fillCenter", m_fillCenter);
        v("fillMethod", m_fillMethod);
        v("fillAmount", m_fillAmount);
        v("fillClockwise", m_fillClockwise);
        v("fillOrigin", m_fillOrigin);
        v("useSpriteMesh", m_useSpriteMesh);
        v("pixelsPerUnitMultiplier", m_pixelsPerUnitMultiplier);
        v("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

    void GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect);
    void GenerateSpriteMesh(VertexHelper& vh, bool preserveAspect);
    void GenerateSlicedSprite(VertexHelper& vh);
    void GenerateTiledSprite(VertexHelper& vh);
    void GenerateFilledSprite(VertexHelper& vh, bool preserveAspect);
    // The drawn area (left, bottom, right, top) in local space.
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;
    void PreserveSpriteAspectRatio(Rect& rect, const Vector2& spriteSize) const;
    // Borders shrunk in proportion where the rect is smaller than both borders together.
    static Vector4 GetAdjustedBorders(Vector4 border, const Rect& adjustedRect);
    static void AddQuad(VertexHelper& vh, const Vector2& posMin, const Vector2& posMax, const Color32& color,
                        const Vector2& uvMin, const Vector2& uvMax);

private:
    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_overrideSprite;
    Type m_type = Type::Simple;
    bool m_preserveAspect = false;
    bool m_fillCenter = true;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    int m_fillOrigin = 0;
    bool m_useSpriteMesh = false;
    float m_pixelsPerUnitMultiplier = 1.0f;
};

} // namespace engine
