#pragma once
// A strip through a list of points, its width and colour going from the start values to the end values along
// its length. With View alignment the strip faces the camera; with TransformZ it lies in the plane the
// object's forward axis looks along.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LineAlignment { View = 0, TransformZ = 1 };

class LineRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<LineRenderer>& c);
    LineRenderer();

    std::vector<Vector3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    // Otherwise the points are local to the object.
    bool useWorldSpace = true;
    bool loop = false;
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points are at the origin.
    void SetPositionCount(int count);
    // Out of range: ignored (SetPosition) or the origin (GetPosition).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    const std::vector<Vector3>& GetPositions() const { return positions; }

    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("positions", positions);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("widthMultiplier", widthMultiplier);
        v("startColor", startColor);
        v("endColor", endColor);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
        v("alignment", alignment);
    }

private:
    std::vector<Vector3> WorldPoints() const;
};

} // namespace engine
