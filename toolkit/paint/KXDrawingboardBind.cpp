// The script face of the drawing board: its operations and fields.
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/paint/KXDrawingboard.h"

// The quoted names are what scripts use, so renaming one breaks them even when the C++ still
// compiles. They repeat the members' own spelling, TextureWith and TextureHeigth included.
void KXDrawingboard::Bind(engine::lua::ClassBuilder<KXDrawingboard>& c) {
    using engine::Color;
    using engine::RenderTexture;
    using engine::Texture;
    using engine::Vector2;
    using engine::Vector3;
    c.Base<engine::Component>();
    // DrawPoint has two forms, so its bare address is ambiguous; the signature given to Overload
    // picks one. Both go under the same script name, as with RenderToTexture below.
    c.Method("DrawPoint",
             engine::lua::Overload<bool(const Vector3&, const Color&, const Vector2&)>(&KXDrawingboard::DrawPoint));
    c.Method("DrawPoint",
             engine::lua::Overload<bool(const engine::Ray&, const Color&, const Vector2&)>(&KXDrawingboard::DrawPoint));
    c.Method("DrawLine", &KXDrawingboard::DrawLine);
    c.Method("RenderToTexture",
             engine::lua::Overload<void(RenderTexture*, const Texture*, const Vector2&, const Color&, const Vector2&)>(
                 &KXDrawingboard::RenderToTexture));
    c.Method("RenderToTexture",
             engine::lua::Overload<void(RenderTexture*, const Texture*, const Vector2&, const Vector2&, const Color&,
                                        const Vector2&)>(&KXDrawingboard::RenderToTexture));
    c.Method("ClearTexture", &KXDrawingboard::ClearTexture);
    c.Method("Clear", &KXDrawingboard::Clear);
    c.Method("IsFinishDraw", &KXDrawingboard::IsFinishDraw);
    c.Method("SetPaintBrushShader", &KXDrawingboard::SetPaintBrushShader);
    // Fields set from a script after Awake don't rebuild anything by themselves. A new texture
    // size needs CreateBoard, a new FillTileNum needs CreateFilledSign, and a new PaintShader
    // needs SetPaintBrushShader with that name.
    c.Method("CreateNoneTexture", &KXDrawingboard::CreateNoneTexture);
    c.Method("CreateBoard", &KXDrawingboard::CreateBoard);
    c.Method("CreateFilledSign", &KXDrawingboard::CreateFilledSign);
    c.Field("IsCircleLimit", &KXDrawingboard::IsCircleLimit);
    c.Field("CircleLimitRadius", &KXDrawingboard::CircleLimitRadius);
    c.Field("LimitRange", &KXDrawingboard::LimitRange);
    c.Field("Linegap", &KXDrawingboard::Linegap);
    c.Field("TextureWith", &KXDrawingboard::TextureWith);
    c.Field("TextureHeigth", &KXDrawingboard::TextureHeigth);
    c.Field("PaintBrush", &KXDrawingboard::PaintBrush);
    c.Field("FillTileNum", &KXDrawingboard::FillTileNum);
    c.Field("IsSeamless", &KXDrawingboard::IsSeamless);
    c.Field("PaintShader", &KXDrawingboard::PaintShader);
    c.Field("ClearColor", &KXDrawingboard::ClearColor);
    // Bound through getters with no setter, since the drawing code keeps both values up to date
    // itself.
    c.Property("mRenderTexture", &KXDrawingboard::renderTexture);
    c.Property("mCurFillCount", &KXDrawingboard::curFillCount);
}
