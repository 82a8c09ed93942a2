#pragma once
// A flip-book on a mesh: at start the material's main texture is cut into TileX x TileY frames (row-major
// from the top-left), then each frame shows the next frame at Frames per second, the texture offset scrolls
// and every vertex bobs up and down on its own phase. A grid the texture cannot give (tile counts below 1,
// frames smaller than a pixel, pixels that cannot be read) is logged and cuts no frames.
#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class KXSpriteSheet : public engine::Component {
public:
    static constexpr const char* NO_RENDERER = "Need a MeshRender and material!!!!";
    static constexpr const char* NO_MESH = "Need a mMeshFilter and mesh!!!!";

    int TileX = 8;
    int TileY = 8;
    float RollingSpeedX = 0;
    float RollingSpeedY = 0;
    float WaveRange = 0.1f;   // local units; 0 turns bobbing off
    float WaveFrequency = 1;  // degrees per second
    float Frames = 24;        // frames per second

    engine::Ref<engine::MeshRenderer> mMeshRender;
    engine::Ref<engine::MeshFilter> mMeshFilter;
    std::vector<std::shared_ptr<engine::Texture2D>> mSegmentTextures;
    float mSpriteSheetIndex = 0;
    std::vector<float> mVerticesTime; // degrees
    std::vector<engine::Vector3> mVertices;

    // Logs what the flip-book lacks; the component goes on either way.
    void NecessaryPartsTest();
    // Cuts the frames anew from the material's main texture and starts again at frame 0.
    void ResetTextures();

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("TileX", TileX);
        v("TileY", TileY);
        v("RollingSpeedX", RollingSpeedX);
        v("RollingSpeedY", RollingSpeedY);
        v("WaveRange", WaveRange);
        v("WaveFrequency", WaveFrequency);
        v("Frames", Frames);
    }

private:
    std::shared_ptr<engine::Material> SheetMaterial() const;
    // The texture the frames were cut from, kept so that a second cut does not cut a frame.
    std::shared_ptr<engine::Texture2D> m_sheet;
    // The running position summed in double, so that sixty steps of 1/60 s reach a whole frame; a position
    // written from outside is taken up again.
    double m_position = 0;
    double m_lastIndex = 0;
};
