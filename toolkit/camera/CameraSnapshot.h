#pragma once
// Renders its object's camera once, on request, into its own render texture with a chosen layer mask; the
// camera's own mask and target are put back afterwards.
#include <memory>

#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class CameraSnapshot : public engine::Component {
public:
    static constexpr int DEPTH_BITS = 24;

    int cullingMask = 0;
    bool renderTextureSizeFollowScreen = true;
    int renderTextureWidth = 0;
    int renderTextureHeight = 0;
    std::shared_ptr<engine::RenderTexture> renderTexture;

    void Snap();
    void SetRenderTextureSize(int width, int height);
    void SetRenderTextureSizeFollowScreen();
    // Takes the object's camera; without one it warns, and snapshots do nothing.
    void InitCamera();
    void InitRenderTexture();

    void Awake() override;

    template <class V>
    void VisitFields(V& v) {
        v("cullingMask", cullingMask);
        v("renderTextureSizeFollowScreen", renderTextureSizeFollowScreen);
        v("renderTextureWidth", renderTextureWidth);
        v("renderTextureHeight", renderTextureHeight);
    }

private:
    void MakeTexture(int width, int height);

    engine::Ref<engine::Camera> m_Camera;
};
