#pragma once
// Turns its object into a paintable picture: a generated quad (100 canvas pixels per local unit) shows a canvas
// held in four pooled render textures, and strokes given as world or screen positions are stamped into it with a
// brush texture. A stroke lives in the temp and draw layers and is baked into the canvas when the mode, the brush
// colour or the scratch picture changes, so strokes drawn before a change keep their look. Stamps are drawn in
// immediate mode in the 0..1 square of the canvas, all stamps of one DrawLine in one batch.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Material;
class MeshFilter;
class MeshRenderer;
class RenderTexture;
class Texture;
class Texture2D;
} // namespace engine

class Paint : public engine::Component {
public:
    static void Bind(engine::lua::ClassBuilder<Paint>& c);

    enum class Mode { Color = 0, Erase = 1, Scratch = 2, ScratchCover = 3, Pattern = 4 };

    static constexpr const char* BRUSH_PATH = "Textures/Brush";
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    static constexpr int DEPTH_BITS = 24;

    bool debugDraw = false;
    Mode mode = Mode::Color;
    engine::Ref<engine::Camera> drawCamera;
    int canvasWidth = 512;
    int canvasHeight = 512;
    bool canvasSizeFollowClearTexture = true;
    std::shared_ptr<engine::Texture> brushTexture;
    engine::Color brushColor{0, 0, 0, 1};
    float brushScale = 1.0f;
    unsigned drawStep = 1;
    // Pixels between stamps along a stroke; 0 is taken as 1.
    unsigned drawSpacing = 1;
    std::shared_ptr<engine::Texture> scratchTexture;
    std::vector<std::shared_ptr<engine::Texture>> patternTextures;
    bool randomizePatternTexures = false;

private:
    int m_PatternTexturesIndex = -1;

public:
    engine::Color startCanvasColor{1, 1, 1, 1};
    bool startClearWithScratchTexture = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    void SetMode(Mode newMode);
    void DrawLine(const engine::Vector3& worldPosition);
    void DrawLineByScreenPosition(const engine::Vector2& screenPosition);
    void Clear();
    void Clear(const engine::Color& color);
    void ClearWithNewSize(int width, int height, const engine::Color& color);
    void ClearWithTexture(const std::shared_ptr<engine::Texture>& texture, const engine::Color& color);
    void RenderTempToCanvas();
    std::shared_ptr<engine::RenderTexture> GetCanvasRenderTexture() const;

    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const;
    void SetSortingOrder(int order);

    // The canvas pixel of a world point; the origin is the quad's lower-left corner.
    engine::Vector2 CanvasPosition(const engine::Vector3& worldPosition) const;
    // The layers, for whoever shows or inspects them: none before the component awakes.
    std::shared_ptr<engine::RenderTexture> tempLayer() const { return m_TempRt; }
    std::shared_ptr<engine::RenderTexture> drawLayer() const { return m_DrawRt; }
    std::shared_ptr<engine::RenderTexture> canvasLayer() const { return m_CanvasRt; }
    const std::vector<engine::Vector2>& drawPath() const { return m_DrawPathInDrawTexture; }
    float drawRemainder() const { return m_DrawRemainder; }
    int patternTexturesIndex() const { return m_PatternTexturesIndex; }
    engine::MeshRenderer* quadRenderer() const { return m_MeshRenderer.Get(); }
    // The canvas points the last DrawLine stamped (those inside the canvas), in stamping order.
    const std::vector<engine::Vector2>& lastStamps() const { return m_LastStamps; }

    template <class V>
    void VisitFields(V& v) {
        v("debugDraw", debugDraw);
        v("mode", mode);
        v("drawCamera", drawCamera);
        v("canvasWidth", canvasWidth);
        v("canvasHeight", canvasHeight);
        v("canvasSizeFollowClearTexture", canvasSizeFollowClearTexture);
        v("brushTexture", brushTexture);
        v("brushColor", brushColor);
        v("brushScale", brushScale);
        v("drawStep", drawStep);
        v("drawSpacing", drawSpacing);
        v("scratchTexture", scratchTexture);
        v("patternTextures", patternTextures);
        v("randomizePatternTexures", randomizePatternTexures);
        v("startCanvasColor", startCanvasColor);
        v("startClearWithScratchTexture", startClearWithScratchTexture);
    }

private:
    void StampByMode(const std::vector<engine::Vector2>& points);
    // One batch of quads with the material's first pass into the active target; false when no point was inside.
    bool StampBatch(const std::vector<engine::Vector2>& points, const std::shared_ptr<engine::Texture>& texture,
                    float scale, engine::Material& material);
    bool InsideCanvas(const engine::Vector2& p) const;
    std::shared_ptr<engine::Texture> NextPatternTexture();
    void RefreshTemp();
    void BuildQuad();
    void CreateLayers();
    void ReleaseLayers();
    void BakeWhenChanged();
    bool BrushUsable();

    engine::Ref<engine::MeshFilter> m_MeshFilter;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    std::vector<engine::Vector2> m_DrawPathInDrawTexture;
    float m_DrawRemainder = 0.0f;
    std::shared_ptr<engine::RenderTexture> m_TempRt;
    std::shared_ptr<engine::RenderTexture> m_DrawRt;
    std::shared_ptr<engine::RenderTexture> m_CanvasRt;
    std::shared_ptr<engine::RenderTexture> m_CanvasRt2;
    std::shared_ptr<engine::Material> m_DrawMat;
    std::shared_ptr<engine::Material> m_EraseMat;
    std::shared_ptr<engine::Material> m_ScratchMat;
    std::shared_ptr<engine::Material> m_BakeMat;
    std::shared_ptr<engine::Material> m_CoverMat;
    Mode m_LastMode = Mode::Color;
    engine::Color m_LastBrushColor{0, 0, 0, 1};
    std::shared_ptr<engine::Texture> m_LastScratchTexture;
    engine::RenderTexture* m_SavedTarget = nullptr;
    engine::Color m_ClearColor{1, 1, 1, 0};

    std::shared_ptr<engine::Material> m_DisplayMat;
    std::shared_ptr<engine::Texture2D> m_WhiteTexture;
    bool m_BrushErrorLogged = false;
    bool m_CameraErrorLogged = false;
    std::vector<engine::Vector2> m_LastStamps;
};
