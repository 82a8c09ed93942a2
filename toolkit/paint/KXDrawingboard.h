#pragma once
// Lets the player paint onto a 3D object: the object's renderer material gets a render texture of its own, and
// each paint call casts a ray from the main camera, finds where it meets the object's own non-convex mesh
// collider, turns the hit's texture coordinates into pixels (top-left origin) and stamps the brush there. A
// coarse grid over the texture records which cells have been painted. Stamps can be held to a central
// rectangle or disc and can wrap around the edges of a seamless texture.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
} // namespace engine

class KXDrawingboard : public engine::Component {
public:
    static void Bind(engine::lua::ClassBuilder<KXDrawingboard>& c);

    static constexpr const char* NONE_TEXTURE_PATH = "Textures/none_texture";
    static constexpr const char* COVER_SHADER = "KXShader/CoverDest";
    static constexpr int DEPTH_BITS = 16;

    bool IsCircleLimit = false;
    float CircleLimitRadius = 1.0f;
    engine::Vector2 LimitRange{0.9f, 0.9f};
    int Linegap = 8;
    int TextureWith = 256;
    int TextureHeigth = 256;
    std::shared_ptr<engine::Texture> PaintBrush;
    int FillTileNum = 10;
    bool IsSeamless = false;
    std::string PaintShader = "KXShader/Draw Texture";
    engine::Color ClearColor{1, 1, 1, 0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool DrawPoint(const engine::Vector3& screenPos, const engine::Color& color, const engine::Vector2& scale);
    bool DrawPoint(const engine::Ray& ray, const engine::Color& color, const engine::Vector2& scale);
    void DrawLine(const engine::Vector3& screenStartPos, const engine::Vector3& screenEndPos, const engine::Color& color,
                  const engine::Vector2& scale);
    void RenderToTexture(engine::RenderTexture* dest, const engine::Texture* src, const engine::Vector2& posInPixel,
                         const engine::Color& color, const engine::Vector2& scale);
    void RenderToTexture(engine::RenderTexture* dest, const engine::Texture* src, const engine::Vector2& posInPixelStart,
                         const engine::Vector2& posInPixelEnd, const engine::Color& color, const engine::Vector2& scale);
    void ClearTexture(engine::RenderTexture* rtt, const engine::Color& color);
    void Clear();
    bool IsFinishDraw(float passingRate) const;
    void SetPaintBrushShader(const std::string& name);
    void CreateNoneTexture();
    void CreateBoard();
    void CreateFilledSign();

    std::shared_ptr<engine::RenderTexture> renderTexture() const { return mRenderTexture; }
    std::shared_ptr<engine::Texture> noneTexture() const { return mNoneTexture; }
    std::shared_ptr<engine::Material> paintMaterial() const { return mPaintMat; }
    const std::vector<bool>& fillSign() const { return mFillSign; }
    int curFillCount() const { return mCurFillCount; }
    engine::Vector2 tileLocationSize() const { return mTileLocationSize; }
    // The pixel centres of every stamp drawn since the last Clear, seamless copies included, in drawing order.
    const std::vector<engine::Vector2>& stampedPixels() const { return m_Stamped; }

    template <class V>
    void VisitFields(V& v) {
        v("IsCircleLimit", IsCircleLimit);
        v("CircleLimitRadius", CircleLimitRadius);
        v("LimitRange", LimitRange);
        v("Linegap", Linegap);
        v("TextureWith", TextureWith);
        v("TextureHeigth", TextureHeigth);
        v("PaintBrush", PaintBrush);
        v("FillTileNum", FillTileNum);
        v("IsSeamless", IsSeamless);
        v("PaintShader", PaintShader);
        v("ClearColor", ClearColor);
    }

private:
    // The texture coordinates held to the disc or the central rectangle.
    engine::Vector2 Limited(engine::Vector2 uv) const;
    void MarkCell(const engine::Vector2& uv);
    bool HasBoardParts();

    std::shared_ptr<engine::RenderTexture> mRenderTexture;
    std::shared_ptr<engine::Texture> mNoneTexture;
    std::shared_ptr<engine::Material> mPaintMat;
    std::vector<bool> mFillSign;
    int mCurFillCount = 0;
    engine::Vector2 mTileLocationSize;

    std::shared_ptr<engine::Material> m_CoverMat;
    std::vector<engine::Vector2> m_Stamped;
    bool m_PartsErrorLogged = false;
};
