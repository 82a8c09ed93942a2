#pragma once
// Scales a world layer to match a UI canvas: local scale = the canvas scaler's object's scale x 100.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasScaler.h"

class GameViewLayerScalar : public engine::Component {
public:
    engine::Ref<engine::CanvasScaler> referenceCanvas;

    void Awake() override { SetScale(); }
    void Start() override { SetScale(); }

    template <class V>
    void VisitFields(V& v) {
        v("referenceCanvas", referenceCanvas);
    }

private:
    void SetScale();
};
