#pragma once
// The root of a UI tree: where its graphics are drawn (over the screen, in front of a camera or in the world)
// and in which order canvases draw and receive pointer hits.
//
// A root screen-space canvas drives its own rect transform: it covers the screen, its size is the screen
// size divided by the scale factor and one canvas unit is scaleFactor pixels. An overlay canvas's world
// units are screen pixels; a camera canvas sits planeDistance in front of its camera and fills its view.
#include <string>
#include <type_traits>

#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/scene/Ref.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public UIBehaviour {
public:
    static void Bind(engine::lua::ClassBuilder<Canvas>& c);
    Canvas() = default;

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);

    // A camera component (see ICameraProjection); none makes a camera canvas behave as an overlay.
    Ref<Component> worldCamera;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    float referencePixelsPerUnit = 100.0f;
    int targetDisplay = 0;

    // Nested canvases sort with their root unless they override sorting.
    bool overrideSorting = false;
    int sortingOrder() const;
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    int sortingLayerID() const;
    void SetSortingLayerID(int id) { m_sortingLayerID = id; }
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);

    // Only a root canvas's own value counts; nested canvases answer their root's.
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    Canvas* rootCanvas() const;
    bool isRootCanvas() const;
    // Later-drawn canvases answer higher numbers.
    int renderOrder() const;
    // The camera that sees this canvas's graphics: none for an overlay.
    Component* eventCamera() const;
    // The screen area the canvas covers, in pixels.
    Rect pixelRect() const;

    // Brings a root canvas's rect transform in line with the screen and camera; the frame does it each frame.
    void UpdatePlacement();
    // Places every root canvas and re-applies the layouts below them.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    template <class V>
    void VisitFields(V& v) {
        v("renderMode", m_renderMode);
        v("worldCamera", worldCamera);
        v("planeDistance", planeDistance);
        v("pixelPerfect", pixelPerfect);
        v("overrideSorting", overrideSorting);
        v("sortingOrder", m_sortingOrder);
        std::string layer = sortingLayerName();
        v("sortingLayerName", layer);
        if constexpr (std::is_same_v<V, serial::Reader>) SetSortingLayerName(layer);
        v("referencePixelsPerUnit", referencePixelsPerUnit);
        v("scaleFactor", m_scaleFactor);
        v("targetDisplay", targetDisplay);
    }

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    int m_sortingLayerID = 0;
    float m_scaleFactor = 1.0f;
};

} // namespace engine
