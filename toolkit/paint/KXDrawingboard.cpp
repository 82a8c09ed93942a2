/*
 * Paints brush stamps into a render texture shown on the object's material and keeps count of the
 * grid cells touched. Awake makes the texture, brush, grid and paint material, and Start clears
 * them for use. A screen point becomes a ray, the ray a texture coordinate, and that coordinate is
 * limited, turned into pixels, stamped and marked in the grid. DrawLine repeats this along a
 * screen segment, and IsFinishDraw compares the marked share of the grid with a wanted rate.
 * Calling RenderToTexture directly stamps without marking cells.
 */
#include "toolkit/paint/KXDrawingboard.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/paint/PaintShaders.h"

using engine::Color;
using engine::Material;
using engine::RenderTexture;
using engine::Texture;
using engine::Vector2;
using engine::Vector3;

void KXDrawingboard::Awake() {
    CreateNoneTexture();
    CreateBoard();
    CreateFilledSign();
    SetPaintBrushShader(PaintShader);
}

// A new render texture has no defined contents, so it is filled with ClearColor before the first
// stamp.
void KXDrawingboard::Start() { Clear(); }

void KXDrawingboard::OnDestroy() {
    if (mRenderTexture) mRenderTexture->Release();
    if (mRenderTexture) engine::Object::Destroy(mRenderTexture.get());
    mRenderTexture.reset();
    mNoneTexture.reset();
}

void KXDrawingboard::CreateNoneTexture() {
    mNoneTexture = engine::Resources::Load<engine::Texture2D>(NONE_TEXTURE_PATH);
    // Without a brush of its own the board stamps with this texture, which ClearTexture also uses
    // as its blit source.
    if (!PaintBrush) PaintBrush = mNoneTexture;
}

void KXDrawingboard::CreateBoard() {
    mRenderTexture = std::make_shared<RenderTexture>(TextureWith, TextureHeigth, DEPTH_BITS, engine::RenderTextureFormat::ARGB32);
    mRenderTexture->name = "KXDrawingboard";
    mRenderTexture->Create();
    auto* renderer = gameObject()->GetComponent<engine::Renderer>();
    std::shared_ptr<Material> material = renderer ? renderer->material() : nullptr;
    if (!material) {
        engine::Log::Error("KXDrawingboard on \"" + gameObject()->name + "\" has no renderer material to paint on");
        // Keeps HasBoardParts from logging a second error for the same object.
        m_PartsErrorLogged = true;
        return;
    }
    material->SetMainTexture(mRenderTexture);
}

// Changing FillTileNum needs another call here: until then MarkCell sees the wrong grid size and
// records nothing. 10 tiles give 100 cells, each 0.1 wide; zero or less gives an empty grid.
void KXDrawingboard::CreateFilledSign() {
    const int n = std::max(FillTileNum, 0);
    mFillSign.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), false);
    mCurFillCount = 0;
    mTileLocationSize = n > 0 ? Vector2(1.0f / static_cast<float>(n), 1.0f / static_cast<float>(n)) : Vector2(1, 1);
}

void KXDrawingboard::SetPaintBrushShader(const std::string& name) {
    mPaintMat = std::make_shared<Material>(PaintShaders::Find(name));
}

// Checked on every paint call, but the error is logged once per component, so dragging over an
// incomplete board doesn't flood the log.
bool KXDrawingboard::HasBoardParts() {
    if (gameObject()->GetComponent<engine::Renderer>() && gameObject()->GetComponent<engine::MeshCollider>() &&
        mRenderTexture)
        return true;
    if (!m_PartsErrorLogged)
        engine::Log::Error("KXDrawingboard on \"" + gameObject()->name +
                           "\" needs a renderer and a mesh collider; nothing is painted");
    m_PartsErrorLogged = true;
    return false;
}

bool KXDrawingboard::DrawPoint(const Vector3& screenPos, const Color& color, const Vector2& scale) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error("KXDrawingboard: no main camera to cast the ray from");
        return false;
    }
    // From the camera through the point on the near plane; an orthographic camera's rays are parallel, so
    // there the ray leaves the near-plane point along the view direction.
    if (camera->orthographic) return DrawPoint(camera->ScreenPointToRay(screenPos), color, scale);
    Vector3 origin = camera->transform()->position();
    Vector3 near = camera->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, camera->nearClipPlane()));
    return DrawPoint(engine::Ray(origin, (near - origin).Normalized()), color, scale);
}

bool KXDrawingboard::DrawPoint(const engine::Ray& ray, const Color& color, const Vector2& scale) {
    if (!HasBoardParts()) return false;
    bool painted = false;
    // All hits are looked at, so an object in front of the board doesn't block painting. If the
    // ray meets this collider more than once, each hit is stamped.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
        auto* mesh = dynamic_cast<engine::MeshCollider*>(hit.collider.Get());
        // Convex mesh colliders give no usable texture coordinates, so they are passed over.
        if (!mesh || mesh->gameObject() != gameObject() || mesh->convex) continue;
        Vector2 uv = Limited(hit.textureCoord);
        const float w = static_cast<float>(TextureWith), h = static_cast<float>(TextureHeigth);
        // Texture v runs upwards and pixel rows run down, hence the flip: (0.25, 0.75) on a 256 x
        // 256 texture is pixel (64, 64).
        Vector2 pixel(uv.x * w, (1.0f - uv.y) * h);
        if (IsSeamless) {
            // The stamp is repeated one texture size away in the eight directions around it; j = k
            // = 1 is the stamp itself. At x = 2 on a width of 256 the copy at 258 paints the part
            // that hangs over the left edge onto the right one.
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    RenderToTexture(mRenderTexture.get(), PaintBrush.get(),
                                    Vector2(pixel.x + static_cast<float>(j - 1) * w, pixel.y + static_cast<float>(k - 1) * h),
                                    color, scale);
        } else {
            RenderToTexture(mRenderTexture.get(), PaintBrush.get(), pixel, color, scale);
        }
        // Only the cell under the stamp's centre counts, whatever the brush size, and seamless
        // copies mark nothing. The row uses the unflipped v.
        MarkCell(uv);
        painted = true;
    }
    return painted;
}

// A point outside the limit is moved to its border, not refused, so painting there still leaves a
// stamp. The disc, when on, replaces the rectangle.
Vector2 KXDrawingboard::Limited(Vector2 uv) const {
    if (IsCircleLimit) {
        const Vector2 centre(0.5f, 0.5f);
        Vector2 d = uv - centre;
        // The radius is in texture units. Corners lie about 0.707 from the centre, so the default
        // of 1 limits nothing within 0 .. 1.
        if (d.Magnitude() > CircleLimitRadius) uv = centre + d.Normalized() * CircleLimitRadius;
        return uv;
    }
    const float mx = (1.0f - LimitRange.x) * 0.5f, my = (1.0f - LimitRange.y) * 0.5f;
    // A range of 0.9 leaves a margin of 0.05 and allows 0.06 .. 0.94. The max keeps the upper
    // bound from falling below the lower one, which std::clamp forbids: a range of 0 pins the
    // value at 0.51.
    uv.x = std::clamp(uv.x, mx + 0.01f, std::max(mx + 0.01f, 0.99f - mx));
    uv.y = std::clamp(uv.y, my + 0.01f, std::max(my + 0.01f, 0.99f - my));
    return uv;
}

void KXDrawingboard::MarkCell(const Vector2& uv) {
    const int n = std::max(FillTileNum, 0);
    if (n == 0 || mFillSign.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return;
    int column = static_cast<int>(std::floor(uv.x / mTileLocationSize.x));
    int row = static_cast<int>(std::floor(uv.y / mTileLocationSize.y));
    // A coordinate of exactly 1 would give column 10 of 10. With 10 tiles, (0.37, 0.94) is column
    // 3, row 9, cell 93.
    column = std::clamp(column, 0, n - 1);
    row = std::clamp(row, 0, n - 1);
    auto cell = mFillSign.begin() + (column + n * row);
    // A cell counts once, which keeps mCurFillCount equal to the number of set cells.
    if (*cell) return;
    *cell = true;
    ++mCurFillCount;
}

void KXDrawingboard::DrawLine(const Vector3& screenStartPos, const Vector3& screenEndPos, const Color& color,
                              const Vector2& scale) {
    // A gap below one step would divide by zero; the ends are still painted.
    const int steps = std::max(Linegap, 1);
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        DrawPoint(Vector3::LerpUnclamped(screenStartPos, screenEndPos, t), color, scale);
    }
}

void KXDrawingboard::RenderToTexture(RenderTexture* dest, const Texture* src, const Vector2& posInPixel,
                                     const Color& color, const Vector2& scale) {
    if (!dest || !src || !mPaintMat) return;
    m_Stamped.push_back(posInPixel);
    const float w = static_cast<float>(src->width()) * scale.x, h = static_cast<float>(src->height()) * scale.y;
    RenderTexture* saved = RenderTexture::active();
    RenderTexture::SetActive(dest);
    engine::GL::PushMatrix();
    // Top is 0 and bottom the height, so y runs down as in posInPixel.
    engine::GL::LoadPixelMatrix(0.0f, static_cast<float>(dest->width()), static_cast<float>(dest->height()), 0.0f);
    mPaintMat->SetColor(color);
    engine::Graphics::DrawTexture(engine::Rect(posInPixel.x - w * 0.5f, posInPixel.y - h * 0.5f, w, h), src, mPaintMat.get());
    engine::GL::PopMatrix();
    // The previous target is put back so that later drawing doesn't land on the board.
    RenderTexture::SetActive(saved);
}

void KXDrawingboard::RenderToTexture(RenderTexture* dest, const Texture* src, const Vector2& posInPixelStart,
                                     const Vector2& posInPixelEnd, const Color& color, const Vector2& scale) {
    const Vector2 d = posInPixelEnd - posInPixelStart;
    const float length = d.Magnitude();
    const Vector2 direction = length > 0.0f ? d / length : Vector2(0, 0);
    // A gap below one pixel would never reach the end.
    const float gap = static_cast<float>(std::max(Linegap, 1));
    // Here Linegap is a distance in pixels: a length of 20 with a gap of 8 stamps at 0, 8 and 16,
    // so the end itself may stay unstamped. Zero length stamps once.
    for (float at = 0.0f; at <= length; at += gap) RenderToTexture(dest, src, posInPixelStart + direction * at, color, scale);
}

// Changes pixels only; Clear also resets the grid and the stamp list.
void KXDrawingboard::ClearTexture(RenderTexture* rtt, const Color& color) {
    if (!rtt) return;
    if (!m_CoverMat) m_CoverMat = std::make_shared<Material>(PaintShaders::Find(COVER_SHADER));
    m_CoverMat->SetColor(color);
    engine::Graphics::Blit(mNoneTexture.get(), rtt, m_CoverMat.get());
}

void KXDrawingboard::Clear() {
    if (mRenderTexture) ClearTexture(mRenderTexture.get(), ClearColor);
    std::fill(mFillSign.begin(), mFillSign.end(), false);
    mCurFillCount = 0;
    m_Stamped.clear();
}

bool KXDrawingboard::IsFinishDraw(float passingRate) const {
    const float cells = static_cast<float>(std::max(FillTileNum, 0)) * static_cast<float>(std::max(FillTileNum, 0));
    // Without a grid nothing can be measured, so only a rate of zero or less passes. Otherwise 37
    // of 100 cells passes a rate of 0.35.
    if (cells <= 0.0f) return passingRate <= 0.0f;
    return passingRate <= static_cast<float>(mCurFillCount) / cells;
}
