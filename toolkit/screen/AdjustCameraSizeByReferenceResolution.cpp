/*
 * Sets the orthographic size once at Awake and again whenever Adjust is called; a later screen
 * resize needs another Adjust call.
 */
#include "toolkit/screen/AdjustCameraSizeByReferenceResolution.h"

#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"

void AdjustCameraSizeByReferenceResolution::Awake() {
    m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    Adjust();
}

void AdjustCameraSizeByReferenceResolution::Adjust() {
    if (!m_Camera) m_Camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    const float halfHeight = referenceResolution.y * 0.01f * 0.5f;
    if (!matchWidth) {
        camera->orthographicSize = halfHeight;
        return;
    }
    const float screenAspect = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
    const float referenceAspect = referenceResolution.y / referenceResolution.x;
    // Both aspects are height over width, so a narrower screen gets a larger size. The 1366x768
    // reference on a 1000x1000 screen gives 1 / 0.5622 * 3.84 = 6.83, half of the 13.66 units of
    // reference width.
    camera->orthographicSize = screenAspect / referenceAspect * halfHeight;
}
