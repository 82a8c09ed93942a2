#pragma once
// A flat grid of TileWidth x TileHeight cells on the layer "Water" whose waves the material's shader draws
// from the wave fields, with a second camera that renders the scene without the water into a texture the
// shader refracts ("_RefractionTex"). The refraction camera is one object per water name, found again by that
// name; it and its texture are made the first time a camera is about to draw the water.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Water : public engine::Component, public engine::RenderCallbacks {
public:
    static constexpr const char* LAYER_NAME = "Water";
    static constexpr const char* MESH_NAME = "_flat";
    static constexpr const char* CAMERA_SUFFIX = "______tavro_refraction_camera";
    static constexpr const char* REFRACTION_TEXTURE = "_RefractionTex";

    int TileWidth = 10;
    int TileHeight = 10;
    float TileScale = 1;
    float WaveAmplitude = 2;
    float WaveFrequency = 1;
    float WaveSteepness = 10;
    float WaveSpeed = 1;
    float WaveDirection = 0; // degrees in the x-z plane
    float RenderTexturePrecision = 1;
    engine::Ref<engine::Camera> mRefractionCamera;
    std::shared_ptr<engine::Material> mMaterial;

    // Rebuilds the grid mesh "_flat" (the mesh holder is added when missing).
    void ResetMesh();
    // Pushes the wave fields into mMaterial; nothing while it is not known.
    void ResetWave();
    // A new refraction texture the main camera's pixel size times RenderTexturePrecision, rendered once.
    void ResetRefractionTexture();

    void Awake() override;
    void OnDestroy() override;
    void OnWillRenderObject() override;

    template <class V>
    void VisitFields(V& v) {
        v("TileWidth", TileWidth);
        v("TileHeight", TileHeight);
        v("TileScale", TileScale);
        v("WaveAmplitude", WaveAmplitude);
        v("WaveFrequency", WaveFrequency);
        v("WaveSteepness", WaveSteepness);
        v("WaveSpeed", WaveSpeed);
        v("WaveDirection", WaveDirection);
        v("RenderTexturePrecision", RenderTexturePrecision);
    }

private:
    void FindOrMakeRefractionCamera(const engine::Camera& main);
    std::shared_ptr<engine::Mesh> m_mesh;
    bool m_warnedNoMainCamera = false;
};
