#pragma once
// What a graphic hands to the renderer: its finished mesh, material and texture, a tint and alpha that fades
// animate, its clip rect and whether it is culled (skipped when drawing and when hit testing).
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIVertex.h"

namespace engine {

class Material;
class Texture;

class CanvasRenderer {
public:
    bool cull = false;
    // Draw position within the root canvas, -1 while the graphic is not drawn.
    int absoluteDepth = -1;

    Color GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = a; }

    void SetMesh(std::vector<UIVertex> vertices, std::vector<int> indices) {
        m_vertices = std::move(vertices);
        m_indices = std::move(indices);
        ++m_meshVersion;
    }
    void Clear() { SetMesh({}, {}); }
    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    unsigned meshVersion() const { return m_meshVersion; }

    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture;

    bool hasRectClipping() const { return m_hasRectClipping; }
    Rect clipRect() const { return m_clipRect; }
    void EnableRectClipping(const Rect& r) {
        m_hasRectClipping = true;
        m_clipRect = r;
    }
    void DisableRectClipping() { m_hasRectClipping = false; }

private:
    Color m_color{1, 1, 1, 1};
    std::vector<UIVertex> m_vertices;
    std::vector<int> m_indices;
    unsigned m_meshVersion = 0;
    bool m_hasRectClipping = false;
    Rect m_clipRect;
};

} // namespace engine
