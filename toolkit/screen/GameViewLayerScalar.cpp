/*
 * Copies the canvas scale at both Awake and Start, so a change between them is picked up; without
 * a canvas the scale stays as it is.
 */
#include "toolkit/screen/GameViewLayerScalar.h"

#include "engine/scene/Transform.h"

void GameViewLayerScalar::SetScale() {
    engine::CanvasScaler* canvas = referenceCanvas.Get();
    if (!canvas) return;
    transform()->SetLocalScale(canvas->transform()->localScale() * 100.0f);
}
