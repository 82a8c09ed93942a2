#pragma once
// A sprite image that also draws a symmetric picture from one half or one quarter of it (mirroring), a frame
// of fractional widths when the centre is not filled, or the sprite's own tight mesh; hit tests by the
// sprite's mesh triangles, a 2D collider or a scaled rectangle; and can be hidden or left without a mesh
// while it stays enabled and keeps its layout. Placed in object templates; scripts do not reach it.
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class AdvancedImage : public engine::Image {
public:
    AdvancedImage();

    bool visible() const { return m_Visible; }
    void SetVisible(bool value);
    bool enabledPopulateMesh() const { return m_EnabledPopulateMesh; }
    void SetEnabledPopulateMesh(bool value);
    bool IsUseSpriteMesh() const { return m_IsUseSpriteMesh; }
    void SetIsUseSpriteMesh(bool value);
    bool horizontalMirror() const { return m_HorizontalMirror; }
    void SetHorizontalMirror(bool value);
    bool verticalMirror() const { return m_VerticalMirror; }
    void SetVerticalMirror(bool value);
    // Fractions 0..1 of the width and height (left, bottom, right, top).
    engine::Vector4 fillBorders() const { return m_FillBorders; }
    void SetFillBorders(const engine::Vector4& value);

    void OnEnable() override;
    // With a mirror on a simple or sliced sprite: twice the sprite along each mirrored axis.
    void SetNativeSize() override;
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Component* eventCamera) const override;
    // Culls the canvas renderer while the image is not visible.
    virtual void UpdateVisible();

    // Edges and corners count as inside; a degenerate triangle holds no point.
    static bool PointinTriangle(const engine::Vector2& A, const engine::Vector2& B, const engine::Vector2& C,
                                const engine::Vector2& P);

    engine::Ref<engine::Collider2D> hitArea;
    bool useSpriteHitArea = false;
    // Scales the hit area about the object's position.
    engine::Vector2 hitScale{1.0f, 1.0f};

    template <class V>
    void VisitFields(V& v) {
        Image::VisitFields(v);
        v("m_Visible", m_Visible);
        v("m_EnabledPopulateMesh", m_EnabledPopulateMesh);
        v("m_IsUseSpriteMesh", m_IsUseSpriteMesh);
        v("m_HorizontalMirror", m_HorizontalMirror);
        v("m_VerticalMirror", m_VerticalMirror);
        v("m_FillBorders", m_FillBorders);
        v("hitArea", hitArea);
        v("useSpriteHitArea", useSpriteHitArea);
        v("hitScale", hitScale);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

    // Rectangles are (left, bottom, right, top).
    void GenerateSimpleSprite(engine::VertexHelper& vh, bool shouldPreserveAspect);
    void GenerateSlicedSprite(engine::VertexHelper& vh);
    void GenerateSpriteSprite(engine::VertexHelper& vh, bool shouldPreserveAspect);
    static void AddMirror(engine::VertexHelper& vh, const engine::Vector4& v, const engine::Color32& color,
                          const engine::Vector4& uv, bool hMirror, bool vMirror);
    static void AddBorders(engine::VertexHelper& vh, const engine::Vector4& pos, const engine::Vector4& border,
                           const engine::Color32& color, const engine::Vector4& uv);
    static void AddQuad(engine::VertexHelper& vh, const engine::Vector4& pos, const engine::Color32& color,
                        const engine::Vector4& uv);
    static engine::Vector4 GetAdjustedBorders(engine::Vector4 border, const engine::Rect& rect);
    engine::Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;
    void PreserveAspect(engine::Rect& r, const engine::Vector2& size) const;
    // q in the rectangle's local space.
    bool IsRaycastSprite(const engine::Vector2& point) const;

private:
    // Stores the value; a different one marks the mesh dirty.
    template <class T>
    void SetMeshSetting(T& field, const T& value);
    // Where the sprite's mesh is drawn: the pixel-adjusted rect (aspect kept when asked), the scale from sprite
    // units and the sprite's bounds centre. False when the sprite or the rect has no size.
    bool SpriteMeshPlacement(bool shouldPreserveAspect, engine::Vector2& scale, engine::Vector2& centre) const;

    bool m_Visible = true;
    bool m_EnabledPopulateMesh = true;
    bool m_IsUseSpriteMesh = false;
    bool m_HorizontalMirror = false;
    bool m_VerticalMirror = false;
    engine::Vector4 m_FillBorders;

    // The sliced layout's vertex columns and rows and their uvs; filled and read within one mesh build on the
    // main thread, so one pair serves every image.
    inline static engine::Vector2 s_VertScratch[4];
    inline static engine::Vector2 s_UVScratch[4];
};
