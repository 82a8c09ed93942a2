#pragma once
// Sets an orthographic camera's size from a reference resolution at 100 pixels per world unit: the reference
// height, or (matchWidth) the reference width kept visible on any screen.
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class AdjustCameraSizeByReferenceResolution : public engine::Component {
public:
    bool matchWidth = false;
    engine::Vector2 referenceResolution{1366.0f, 768.0f};

    void Awake() override;
    void Adjust();

    template <class V>
    void VisitFields(V& v) {
        v("matchWidth", matchWidth);
        v("referenceResolution", referenceResolution);
    }

private:
    engine::Ref<engine::Camera> m_Camera;
};
