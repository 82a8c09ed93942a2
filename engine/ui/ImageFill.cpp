// The filled image type: part of the sprite revealed along an axis or swept around a point.
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteDataUtility.h"

namespace engine {

namespace {

Vector2 RotateClockwise(const Vector2& d) { return Vector2(d.y, -d.x); }
Vector2 RotateCounterClockwise(const Vector2& d) { return Vector2(-d.y, d.x); }

// How far from the centre (in the unit square) the edge lies in an axis direction.
float Extent(const Vector2& centre, const Vector2& d) {
    if (d.x > 0.5f) return 1.0f - centre.x;
    if (d.x < -0.5f) return centre.x;
    if (d.y > 0.5f) return 1.0f - centre.y;
    return centre.y;
}

// The part of the quadrant spanned by axes a (start) and b, swept from a towards b by amount (0..1) of 90°.
std::vector<Vector2> QuadrantSweep(float amount) {
    if (amount >= 1.0f) return {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    float angle = amount * 90.0f * Mathf::Deg2Rad;
    if (angle <= 45.0f * Mathf::Deg2Rad) return {Vector2(0, 0), Vector2(0, 1), Vector2(std::tan(angle), 1)};
    return {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, std::tan(Mathf::PI * 0.5f - angle))};
}

} // namespace

void Image::GenerateFilledSprite(VertexHelper& vh, bool preserveAspect) {
    vh.Clear();
    if (m_fillAmount < 0.001f) return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    Vector4 uv = SpriteDataUtility::GetOuterUV(activeSprite().get());
    Color32 c(m_color);
    Vector2 posMin(v.x, v.y), posSize(v.z - v.x, v.w - v.y);
    Vector2 uvMin(uv.x, uv.y), uvSize(uv.z - uv.x, uv.w - uv.y);
    auto quad = [&](float x0, float y0, float x1, float y1) {
        AddQuad(vh, posMin + posSize * Vector2(x0, y0), posMin + posSize * Vector2(x1, y1), c,
                uvMin + uvSize * Vector2(x0, y0), uvMin + uvSize * Vector2(x1, y1));
    };

    if (m_fillMethod == FillMethod::Horizontal) {
        if (m_fillOrigin == static_cast<int>(OriginHorizontal::Right))
            quad(1.0f - m_fillAmount, 0, 1, 1);
        else
            quad(0, 0, m_fillAmount, 1);
        return;
    }
    if (m_fillMethod == FillMethod::Vertical) {
        if (m_fillOrigin == static_cast<int>(OriginVertical::Top))
            quad(0, 1.0f - m_fillAmount, 1, 1);
        else
            quad(0, 0, 1, m_fillAmount);
        return;
    }
    if (m_fillAmount >= 1.0f) {
        quad(0, 0, 1, 1);
        return;
    }

    // A radial fill is one, two or four quadrants around a corner, an edge's middle or the centre, each swept
    // in turn from its start edge.
    Vector2 centre;
    Vector2 start;
    int pieces = 1;
    int origin = ((m_fillOrigin % 4) + 4) % 4;
    if (m_fillMethod == FillMethod::Radial90) {
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const Vector2 clockwiseStart[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        centre = corners[origin];
        start = m_fillClockwise ? clockwiseStart[origin] : RotateClockwise(clockwiseStart[origin]);
    } else if (m_fillMethod == FillMethod::Radial180) {
        static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const Vector2 normals[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        centre = centres[origin];
        start = m_fillClockwise ? RotateCounterClockwise(normals[origin]) : RotateClockwise(normals[origin]);
        pieces = 2;
    } else {
        static const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        centre = Vector2(0.5f, 0.5f);
        start = starts[origin];
        pieces = 4;
    }

    Vector2 dir = start;
    for (int i = 0; i < pieces; ++i) {
        Vector2 next = m_fillClockwise ? RotateClockwise(dir) : RotateCounterClockwise(dir);
        float amount = Mathf::Clamp01(m_fillAmount * pieces - i);
        if (amount > 0) {
            Vector2 a = dir * Extent(centre, dir), b = next * Extent(centre, next);
            std::vector<Vector2> poly = QuadrantSweep(amount);
            int base = vh.currentVertCount();
            for (const Vector2& l : poly) {
                Vector2 p = centre + a * l.y + b * l.x;
                vh.AddVert(Vector3(posMin + posSize * p), c, uvMin + uvSize * p);
            }
            for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) vh.AddTriangle(base, base + k, base + k + 1);
        }
        dir = next;
    }
}

} // namespace engine
