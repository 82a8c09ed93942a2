/*
 * Takes single pictures with the object's camera into a texture this component makes. Awake finds
 * the camera and builds the texture, either at the screen's size or at the stored one; Snap then
 * borrows the camera for one render. Both size setters replace the texture, so code that keeps the
 * old pointer no longer sees new snapshots.
 */
#include "toolkit/camera/CameraSnapshot.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"

void CameraSnapshot::Awake() {
    InitCamera();
    InitRenderTexture();
}

void CameraSnapshot::InitCamera() {
    m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (!m_Camera) engine::Log::Warning("CameraSnapshot: " + gameObject()->name + " has no camera; snapshots cannot be taken", this);
}

void CameraSnapshot::InitRenderTexture() {
    if (renderTextureSizeFollowScreen)
        SetRenderTextureSizeFollowScreen();
    else
        SetRenderTextureSize(renderTextureWidth, renderTextureHeight);
}

void CameraSnapshot::MakeTexture(int width, int height) {
    // Released explicitly, since other holders of the shared pointer may keep the old texture
    // object alive.
    if (renderTexture) renderTexture->Release();
    renderTexture = std::make_shared<engine::RenderTexture>(width, height, DEPTH_BITS);
}

void CameraSnapshot::SetRenderTextureSize(int width, int height) {
    renderTextureWidth = width;
    renderTextureHeight = height;
    MakeTexture(width, height);
    // Remembers the choice, so a later InitRenderTexture keeps this fixed size instead of going
    // back to the screen's.
    renderTextureSizeFollowScreen = false;
}

void CameraSnapshot::SetRenderTextureSizeFollowScreen() {
    renderTextureWidth = engine::Screen::width();
    renderTextureHeight = engine::Screen::height();
    MakeTexture(renderTextureWidth, renderTextureHeight);
    renderTextureSizeFollowScreen = true;
}

void CameraSnapshot::Snap() {
    engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    const int mask = camera->cullingMask;
    // This copy keeps the camera's former target alive while the snapshot texture takes its place.
    std::shared_ptr<engine::RenderTexture> target = camera->targetTexture;
    camera->cullingMask = cullingMask;
    camera->targetTexture = renderTexture;
    camera->Render();
    camera->cullingMask = mask;
    camera->targetTexture = std::move(target);
}
