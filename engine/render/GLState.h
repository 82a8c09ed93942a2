#pragma once
// The immediate-mode drawing state of one runtime: matrices and their stack, the viewport, the primitive
// being built and the material set by SetPass.
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawVertex.h"
#include "engine/scene/Object.h"

namespace engine {

class Material;

struct GLState {
    Matrix4x4 modelview = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    std::vector<std::pair<Matrix4x4, Matrix4x4>> stack; // modelview, projection
    bool hasViewport = false;
    Rect viewport; // pixels of the target; the whole target unless set

    int mode = -1; // the primitive between Begin and End; -1 outside
    std::vector<DrawVertex> vertices;
    Vector2 uv;
    Color color = Color::white;

    const Material* material = nullptr; // from SetPass; checked against its life token before use
    std::shared_ptr<ObjectLife> materialLife;
};

} // namespace engine
