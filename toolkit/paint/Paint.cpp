/*
 * Paints strokes onto a canvas held in render textures and shown on a quad. DrawLine turns a world
 * point into canvas pixels and spaces stamps along the path, and StampByMode draws them into the
 * layer the mode calls for. RefreshTemp then rebuilds the temp layer from the draw layer, and the
 * display material takes the canvas, temp and draw layers together. When the mode, brush colour or
 * scratch texture changes, Update bakes the pending strokes into the canvas. Awake has to run
 * first, since it makes the materials and layers; without m_CanvasRt, stamping, baking and
 * clearing do nothing.
 */
#include "toolkit/paint/Paint.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/paint/PaintShaders.h"

using engine::Color;
using engine::GL;
using engine::Graphics;
using engine::Material;
using engine::RenderTexture;
using engine::Texture;
using engine::Vector2;
using engine::Vector3;

namespace {

// The comparison is exact, so even a tiny step of the brush colour counts as a change and leads to
// a bake.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Writes the layer's pixels directly, so it needs neither an active target nor a material and
// replaces what was there instead of blending.
void Fill(RenderTexture& layer, const Color& color) { layer.buffer().Fill(engine::Rasterizer::ToColor32(color)); }

// What the scratch pass reveals in colour mode: nothing but the brush colour.
std::shared_ptr<engine::Texture2D> WhiteTexture() {
    auto white = std::make_shared<engine::Texture2D>(4, 4);
    white->name = "Paint white";
    white->SetPixels(std::vector<Color>(16, Color::white));
    white->Apply();
    return white;
}

} // namespace

void Paint::Awake() {
    m_DrawMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::DRAW));
    m_EraseMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::ERASE));
    m_ScratchMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::SCRATCH));
    m_BakeMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::CANVAS));
    m_BakeMat->SetFloat("_BlendSrc", 1);
    m_BakeMat->SetFloat("_BlendDst", 0);
    m_CoverMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::COVER_TEXTURE));
    m_LastMode = mode;
    m_LastBrushColor = brushColor;
    m_LastScratchTexture = scratchTexture;
    if (!brushTexture) brushTexture = engine::Resources::Load<engine::Texture2D>(BRUSH_PATH);
    if (!drawCamera) drawCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    m_WhiteTexture = WhiteTexture();

    // Both components must be in place before Initialize, because BuildQuad hands its mesh and
    // material to them and skips whichever is absent.
    m_MeshFilter = engine::Ref<engine::MeshFilter>(gameObject()->GetComponent<engine::MeshFilter>());
    if (!m_MeshFilter) m_MeshFilter = engine::Ref<engine::MeshFilter>(gameObject()->AddComponent<engine::MeshFilter>());
    m_MeshRenderer = engine::Ref<engine::MeshRenderer>(gameObject()->GetComponent<engine::MeshRenderer>());
    if (!m_MeshRenderer)
        m_MeshRenderer = engine::Ref<engine::MeshRenderer>(gameObject()->AddComponent<engine::MeshRenderer>());

    SetMode(mode);
    Initialize();
}

void Paint::Update() {
    // Press and release both end the path, so the next point starts a stroke with a stamp of its
    // own and no line joins it to the previous stroke.
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonUp(0)) {
        m_DrawPathInDrawTexture.clear();
        m_DrawRemainder = 0.0f;
    }
    if (debugDraw && engine::Input::GetMouseButton(0)) {
        Vector3 mouse = engine::Input::mousePosition();
        DrawLineByScreenPosition(Vector2(mouse.x, mouse.y));
    }
    BakeWhenChanged();
}

// RefreshTemp recolours the whole temp layer with the current brush colour and texture. Without a
// bake at each change, a red stroke still in the draw layer would turn blue once the brush does.
void Paint::BakeWhenChanged() {
    if (mode != m_LastMode) {
        RenderTempToCanvas();
        SetMode(mode);
    }
    if (!SameColor(brushColor, m_LastBrushColor)) {
        RenderTempToCanvas();
        m_LastBrushColor = brushColor;
    }
    if (scratchTexture != m_LastScratchTexture) {
        RenderTempToCanvas();
        m_LastScratchTexture = scratchTexture;
    }
}

void Paint::OnDestroy() { ReleaseLayers(); }

void Paint::Initialize() {
    if (startClearWithScratchTexture && scratchTexture) ClearWithTexture(scratchTexture, startCanvasColor);
    else ClearWithNewSize(canvasWidth, canvasHeight, startCanvasColor);
}

// Called from elsewhere with a new mode, this leaves the old one in m_LastMode, so the next
// BakeWhenChanged sees the difference and bakes. That method then calls it with the current mode,
// which makes the two equal again. Opaque black becomes white in the scratch modes; other brush
// colours are kept.
void Paint::SetMode(Mode newMode) {
    m_LastMode = mode;
    mode = newMode;
    if ((newMode == Mode::Scratch || newMode == Mode::ScratchCover) && SameColor(brushColor, Color(0, 0, 0, 1)))
        brushColor = Color::white;
}

// The object's origin lands on the middle of the canvas: for 512 x 512 it gives (256, 256). The
// halving is done in integers, as in BuildQuad, so that quad and canvas agree. Local z is ignored.
Vector2 Paint::CanvasPosition(const Vector3& worldPosition) const {
    Vector3 local = transform()->InverseTransformPoint(worldPosition);
    return Vector2(local.x * PIXELS_PER_UNIT + static_cast<float>(canvasWidth / 2),
                   local.y * PIXELS_PER_UNIT + static_cast<float>(canvasHeight / 2));
}

// m_DrawRemainder carries the distance since the last stamp from one segment to the next, which
// keeps the spacing even across path points. With spacing 8, a first move of 20 stamps at 8 and 16
// and leaves 4; a following move of 10 stamps 4 pixels along and leaves 6.
void Paint::DrawLine(const Vector3& worldPosition) {
    Vector2 p = CanvasPosition(worldPosition);
    std::vector<Vector2> stamps;
    auto& path = m_DrawPathInDrawTexture;
    const bool same = !path.empty() && path.back().x == p.x && path.back().y == p.y;
    // A repeated point adds nothing to the path, but the calls below still run: the list of last
    // stamps is emptied and the temp layer rebuilt.
    if (!same) {
        path.push_back(p);
        if (path.size() == 1) {
            stamps.push_back(p);
        } else {
            const Vector2 a = path[path.size() - 2];
            const float dist = Vector2::Distance(a, p);
            // A spacing of 0 is raised to 1, as the divisions below need a positive step.
            const float s = static_cast<float>(std::max(drawSpacing, 1u));
            const float r = m_DrawRemainder;
            const int count = static_cast<int>(std::floor((dist + r) / s));
            for (int i = 0; i < count; ++i) {
                float t = dist > 0.0f ? (s - r + static_cast<float>(i) * s) / dist : 0.0f;
                stamps.push_back(Vector2::Lerp(a, p, std::clamp(t, 0.0f, 1.0f)));
            }
            m_DrawRemainder = std::fmod(dist + r, s);
        }
    }
    StampByMode(stamps);
    RefreshTemp();
}

void Paint::DrawLineByScreenPosition(const Vector2& screenPosition) {
    engine::Camera* camera = drawCamera.Get();
    if (!camera) {
        if (!m_CameraErrorLogged) engine::Log::Error("Paint: no camera for screen positions; nothing is drawn");
        m_CameraErrorLogged = true;
        return;
    }
    Vector3 cameraPosition = camera->transform()->position();
    // The depth is measured along the camera's view direction to this object's origin, so the
    // screen point is projected onto the plane through that origin parallel to the view.
    float depth = Vector3::Dot(camera->transform()->forward(), transform()->position() - cameraPosition);
    DrawLine(camera->ScreenToWorldPoint(Vector3(screenPosition.x, screenPosition.y, depth)));
}

bool Paint::BrushUsable() {
    if (brushTexture) return true;
    if (!m_BrushErrorLogged) engine::Log::Error("Paint: no brush texture; strokes stamp nothing");
    m_BrushErrorLogged = true;
    return false;
}

// Each mode picks its target layer: Color and Scratch stamp the draw layer, Erase the canvas,
// Pattern the temp layer, and ScratchCover the canvas and then the draw layer. An unusable brush
// leaves the switch by break, not return, so the caller's render target is still restored at the
// end.
void Paint::StampByMode(const std::vector<Vector2>& points) {
    m_LastStamps.clear();
    if (points.empty() || !m_CanvasRt) return;
    m_SavedTarget = RenderTexture::active();
    switch (mode) {
    case Mode::ScratchCover:
        if (!BrushUsable()) break;
        RenderTexture::SetActive(m_CanvasRt.get());
        // White keeps the brush colour out of this erase pass; the colour comes in with the draw
        // pass that follows.
        m_EraseMat->SetColor(Color::white);
        StampBatch(points, brushTexture, brushScale, *m_EraseMat);
        m_LastStamps.clear(); // the same points follow into the draw layer
        [[fallthrough]];
    case Mode::Color:
    case Mode::Scratch:
        if (!BrushUsable()) break;
        RenderTexture::SetActive(m_DrawRt.get());
        m_DrawMat->SetColor(brushColor);
        StampBatch(points, brushTexture, brushScale, *m_DrawMat);
        break;
    case Mode::Erase:
        if (!BrushUsable()) break;
        RenderTexture::SetActive(m_CanvasRt.get());
        m_EraseMat->SetColor(brushColor);
        StampBatch(points, brushTexture, brushScale, *m_EraseMat);
        break;
    case Mode::Pattern:
        RenderTexture::SetActive(m_TempRt.get());
        m_DrawMat->SetColor(brushColor);
        for (const Vector2& p : points) {
            // The position is tested before a texture is taken, so points off the canvas do not
            // use up a turn in the pattern sequence. Each point is a batch of its own because its
            // texture may differ.
            if (patternTextures.empty() || !InsideCanvas(p)) continue;
            StampBatch({p}, NextPatternTexture(), brushScale, *m_DrawMat);
        }
        break;
    }
    RenderTexture::SetActive(m_SavedTarget);
    m_SavedTarget = nullptr;
}

// The list must not be empty, since the result indexes it directly. In sequence the index advances
// before use and wraps, so three textures go 0, 1, 2, 0; the range test also covers a list that
// has become shorter since the last call.
std::shared_ptr<Texture> Paint::NextPatternTexture() {
    const int n = static_cast<int>(patternTextures.size());
    if (randomizePatternTexures) {
        m_PatternTexturesIndex = engine::Random::Range(0, n);
    } else {
        ++m_PatternTexturesIndex;
        if (m_PatternTexturesIndex >= n || m_PatternTexturesIndex < 0) m_PatternTexturesIndex = 0;
    }
    return patternTextures[static_cast<std::size_t>(m_PatternTexturesIndex)];
}

// Both edges count as inside. StampBatch passes in the stamp's centre, so a brush centred just
// outside is dropped whole, even where it would overlap the canvas.
bool Paint::InsideCanvas(const Vector2& p) const {
    return !(p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(canvasWidth) || p.y > static_cast<float>(canvasHeight));
}

// Draws into whichever target is active, so the caller sets that first. The result tells whether
// at least one point lay on the canvas, and those points are added to m_LastStamps.
bool Paint::StampBatch(const std::vector<Vector2>& points, const std::shared_ptr<Texture>& texture, float scale,
                       Material& material) {
    if (!texture) return false;
    const float w = static_cast<float>(canvasWidth), h = static_cast<float>(canvasHeight);
    // Sizes become fractions of the canvas, as LoadOrtho spans 0 to 1. A texture 64 pixels wide at
    // scale 0.5 on a canvas of 512 gives 0.03125 each way, a stamp 32 pixels wide.
    const float halfW = static_cast<float>(texture->width()) * scale * 0.5f / w;
    const float halfH = static_cast<float>(texture->height()) * scale * 0.5f / h;
    material.SetMainTexture(texture);
    GL::PushMatrix();
    GL::LoadOrtho();
    GL::SetPass(&material, 0);
    GL::Begin(GL::QUADS);
    bool any = false;
    for (const Vector2& p : points) {
        if (!InsideCanvas(p)) continue;
        any = true;
        m_LastStamps.push_back(p);
        const float x = p.x / w, y = p.y / h;
        GL::TexCoord2(0, 0);
        GL::Vertex3(x - halfW, y - halfH, 0);
        GL::TexCoord2(1, 0);
        GL::Vertex3(x + halfW, y - halfH, 0);
        GL::TexCoord2(1, 1);
        GL::Vertex3(x + halfW, y + halfH, 0);
        GL::TexCoord2(0, 1);
        GL::Vertex3(x - halfW, y + halfH, 0);
    }
    GL::End();
    GL::PopMatrix();
    return any;
}

void Paint::RefreshTemp() {
    // Erase works on the canvas itself, and Pattern stamps straight into the temp layer, where a
    // rebuild from the draw layer would replace the patterns.
    if (!m_TempRt || mode == Mode::Erase || mode == Mode::Pattern) return;
    m_ScratchMat->SetTexture("_DrawTex", m_DrawRt);
    m_ScratchMat->SetTexture("_ScratchTex", mode == Mode::Color ? std::static_pointer_cast<Texture>(m_WhiteTexture)
                                                                 : scratchTexture);
    m_ScratchMat->SetColor("_BrushColor", brushColor);
    Graphics::Blit(nullptr, m_TempRt.get(), m_ScratchMat.get());
}

// The canvas is an input of the merge, so the result goes to m_CanvasRt2 first and is then copied
// back.
void Paint::RenderTempToCanvas() {
    if (!m_CanvasRt) return;
    m_BakeMat->SetMainTexture(m_CanvasRt);
    m_BakeMat->SetTexture("_TempTex", m_TempRt);
    m_BakeMat->SetTexture("_DrawTex", m_DrawRt);
    Graphics::Blit(nullptr, m_CanvasRt2.get(), m_BakeMat.get());
    m_CoverMat->SetMainTexture(m_CanvasRt2);
    // ClearWithTexture leaves its tint in this shared material; white resets it so the copy keeps
    // its colours.
    m_CoverMat->SetColor(Color::white);
    Graphics::Blit(nullptr, m_CanvasRt.get(), m_CoverMat.get());
    // The strokes are now part of the canvas. Left in these layers, they would be laid over it
    // again on display and at the next bake.
    Fill(*m_TempRt, m_ClearColor);
    Fill(*m_DrawRt, m_ClearColor);
}

void Paint::Clear() { Clear(m_ClearColor); }

void Paint::Clear(const Color& color) {
    if (!m_CanvasRt) return;
    Fill(*m_CanvasRt, color);
    Fill(*m_CanvasRt2, color);
    Fill(*m_TempRt, m_ClearColor);
    Fill(*m_DrawRt, m_ClearColor);
}

// The order matters: the size is stored first because the quad and layers are built from it, and
// BuildQuad makes the display material that the new layers are then bound to. If the layers could
// not be made, the material gets empty textures and Clear returns at once.
void Paint::ClearWithNewSize(int width, int height, const Color& color) {
    canvasWidth = width;
    canvasHeight = height;
    BuildQuad();
    CreateLayers();
    m_DisplayMat->SetMainTexture(m_CanvasRt);
    m_DisplayMat->SetTexture("_TempTex", m_TempRt);
    m_DisplayMat->SetTexture("_DrawTex", m_DrawRt);
    Clear(color);
}

void Paint::ClearWithTexture(const std::shared_ptr<Texture>& texture, const Color& color) {
    int w = canvasWidth, h = canvasHeight;
    if (canvasSizeFollowClearTexture && texture) {
        w = texture->width();
        h = texture->height();
    }
    // The canvas starts from m_ClearColor, and the texture is then drawn over it; the given colour
    // tints the texture and is not the background.
    ClearWithNewSize(w, h, m_ClearColor);
    if (!m_CanvasRt) return;
    m_CoverMat->SetMainTexture(texture);
    m_CoverMat->SetColor(color);
    Graphics::Blit(nullptr, m_CanvasRt.get(), m_CoverMat.get());
}

std::shared_ptr<RenderTexture> Paint::GetCanvasRenderTexture() const {
    return m_DisplayMat ? std::dynamic_pointer_cast<RenderTexture>(m_DisplayMat->mainTexture()) : nullptr;
}

// The corners match CanvasPosition: at a width of 512, the left edge maps to canvas x 0 and the
// right edge to 512. Each call makes a new mesh and display material, so settings put on the
// earlier material do not carry over.
void Paint::BuildQuad() {
    const float a = static_cast<float>(canvasWidth / 2) / PIXELS_PER_UNIT;
    const float b = static_cast<float>(canvasHeight / 2) / PIXELS_PER_UNIT;
    auto mesh = std::make_shared<engine::Mesh>("Paint");
    mesh->vertices = {Vector3(-a, -b, 0), Vector3(-a, b, 0), Vector3(a, b, 0), Vector3(a, -b, 0)};
    mesh->uv = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    m_DisplayMat = std::make_shared<Material>(PaintShaders::Find(PaintShaders::CANVAS));
    if (auto* filter = m_MeshFilter.Get()) filter->sharedMesh = mesh;
    if (auto* renderer = m_MeshRenderer.Get()) renderer->SetSharedMaterial(m_DisplayMat);
}

void Paint::CreateLayers() {
    ReleaseLayers();
    auto take = [&] {
        return RenderTexture::GetTemporary(canvasWidth, canvasHeight, DEPTH_BITS, engine::RenderTextureFormat::ARGB32);
    };
    m_CanvasRt = take();
    m_CanvasRt2 = take();
    m_TempRt = take();
    m_DrawRt = take();
    // On failure all four layers are dropped, and an empty m_CanvasRt then tells the other methods
    // that there is no canvas.
    if (!m_CanvasRt->IsCreated() && !m_CanvasRt->Create()) {
        engine::Log::Error("Paint: a canvas of " + std::to_string(canvasWidth) + " x " + std::to_string(canvasHeight) +
                           " pixels cannot be made");
        ReleaseLayers();
    }
}

// Each pointer is reset after its release, so a second call finds nothing to give back.
void Paint::ReleaseLayers() {
    for (auto* layer : {&m_CanvasRt, &m_CanvasRt2, &m_TempRt, &m_DrawRt}) {
        if (*layer) RenderTexture::ReleaseTemporary(*layer);
        layer->reset();
    }
}

// Without a renderer the sorting getters fall back to "Default" and 0, and the setters do nothing.
std::string Paint::sortingLayerName() const {
    auto* renderer = m_MeshRenderer.Get();
    return renderer ? renderer->sortingLayerName() : std::string("Default");
}

void Paint::SetSortingLayerName(const std::string& name) {
    if (auto* renderer = m_MeshRenderer.Get()) renderer->SetSortingLayerName(name);
}

int Paint::sortingOrder() const {
    auto* renderer = m_MeshRenderer.Get();
    return renderer ? renderer->sortingOrder : 0;
}

void Paint::SetSortingOrder(int order) {
    if (auto* renderer = m_MeshRenderer.Get()) renderer->sortingOrder = order;
}
