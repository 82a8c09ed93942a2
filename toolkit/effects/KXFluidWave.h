#pragma once
// A liquid surface filling a container: at start horizontal rays from the centre find the walls, and a disc
// of PrecisionCircle rings of Precision vertices is built whose outer ring follows them, with a side wall down
// to a rim at height 0 and a bottom. Each frame the surface stands at BaseHeight plus the heights of the live
// ripples (never below 0), ripples age and at most one that is due goes, and the normals are rebuilt. A press
// on the surface's flat collider starts a ripple there and raises OnTouch.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "toolkit/effects/KXWaveInfo.h"

class KXFluidWave : public engine::Component {
public:
    using EventNotify = engine::Event<engine::Object*>::Handler; // (sender)
    static constexpr const char* SMOOTH = "_Smooth";
    static constexpr const char* WAVE_COUNT = "Wave Count: ";

    engine::Event<engine::Object*> OnTouch;
    float MoveSpeed = 5;
    float MaxRange = 1;
    float Frequency = 3;
    float Duration = 1;
    float Damping = 0.1f;
    float DestoryDamping = 0.5f;
    float DestoryDelay = 6;
    float MaxRadius = 10;    // world units
    int Precision = 12;      // vertices per ring
    int PrecisionCircle = 15; // rings
    bool IsDebug = false;
    int MaxWaveCount = 10;
    engine::LayerMask EdgeLayerMask = engine::LayerMask::EVERYTHING;

    std::shared_ptr<engine::Mesh> mMesh;
    engine::Ref<engine::MeshRenderer> mMeshRender;
    std::vector<engine::Vector3> mVertices;
    std::vector<engine::Color> mColors;
    std::vector<engine::Vector3> mNormals;
    std::vector<int> mIndices;
    int mWaveVerticeEndIndex = 0;
    std::vector<engine::Vector3> mRayTests; // wall points, local
    std::vector<KXWaveInfo> mWaves;         // oldest first
    bool mBaseHeightDirty = false;
    engine::Ref<engine::BoxCollider> mCollider;

    float BaseHeight() const { return mBaseHeight; }
    // The mesh follows in the next frame.
    void SetBaseHeight(float value);
    engine::Color Color() const { return mColor; }
    void SetColor(const engine::Color& value);
    float SmoothValue() const { return mSmoothValue; }
    void SetSmoothValue(float value);

    void AddWaveInLocalPosition(const engine::Vector2& pos);
    // Dropped while MaxWaveCount ripples live.
    void AddWaveInLocalPosition(const engine::Vector2& pos, float moveSpeed, float maxRange, float frequency,
                                float damping, float duration, float destoryDamping, float destoryDelay);
    void AddWaveInWorldPosition(const engine::Vector3& pos);
    void AddWaveInWorldPosition(const engine::Vector3& pos, float moveSpeed, float maxRange, float frequency,
                                float damping, float duration, float destoryDamping, float destoryDelay);
    // The ripple's height at a local (x, z) point.
    static float CalcWaveDepth(const KXWaveInfo& waveSource, const engine::Vector2& point);

    // Pointer notifications from the host: a press on the surface starts a ripple where it was touched.
    void OnPress(bool isPressed);
    void OnDragStart() {}
    void OnDrag(const engine::Vector2&) {}
    void OnDragEnd() {}

    // With IsDebug: each vertex's normal of the last frame as a world-space segment (drawn red by a viewer).
    const std::vector<std::pair<engine::Vector3, engine::Vector3>>& debugNormalLines() const { return m_debugLines; }

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("MoveSpeed", MoveSpeed);
        v("MaxRange", MaxRange);
        v("Frequency", Frequency);
        v("Duration", Duration);
        v("Damping", Damping);
        v("DestoryDamping", DestoryDamping);
        v("DestoryDelay", DestoryDelay);
        v("MaxRadius", MaxRadius);
        v("Precision", Precision);
        v("PrecisionCircle", PrecisionCircle);
        v("IsDebug", IsDebug);
        v("MaxWaveCount", MaxWaveCount);
        v("EdgeLayerMask", EdgeLayerMask.value);
        v("mBaseHeight", mBaseHeight);
        v("mColor", mColor);
        v("mSmoothValue", mSmoothValue);
    }

private:
    void CalcEdgeRayTests(const engine::Vector3& s);
    void UpdateHeight();
    void BuildIndices();
    void BuildNeighbours();
    void UpdateNormals();
    std::shared_ptr<engine::Material> SurfaceMaterial() const;

    float mBaseHeight = 1;
    engine::Color mColor{0.1f, 0.8f, 1.0f, 0.9f};
    float mSmoothValue = 5;
    bool m_built = false;
    // Per surface vertex: its neighbours in turning order and whether they close around it.
    struct Neighbours {
        std::array<int, 6> index{};
        int count = 0;
        bool closed = false;
    };
    std::vector<Neighbours> m_neighbours;
    std::vector<std::pair<engine::Vector3, engine::Vector3>> m_debugLines;
};
