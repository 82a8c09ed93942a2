#pragma once
// The camera a renderer is being drawn for: where it is and how it projects, for geometry that faces it.
#include "engine/math/Matrix4x4.h"
#include "engine/math/RectInt.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;

struct RenderView {
    const Camera* camera = nullptr;
    Vector3 position;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    bool orthographic = false;
    Matrix4x4 worldToCamera;
    Matrix4x4 projection;
    Matrix4x4 worldToClip;
    RectInt viewport; // pixels of the target
};

} // namespace engine
