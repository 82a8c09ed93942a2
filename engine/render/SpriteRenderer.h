#pragma once
// Draws a sprite as a quad around its pivot (or nine-sliced to a size), tinted by a colour through the vertex
// colours, with its texture in place of the material's main texture. Enabled canvas groups on its object and above
// multiply its opacity, as they do a UI graphic's.
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
public:
    static void Bind(engine::lua::ClassBuilder<SpriteRenderer>& c);
    SpriteRenderer();

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;
    // Tiled draws as Sliced: the centre is stretched, not repeated.
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;

    // In local units; the sprite's own size until set, and for Simple.
    Vector2 size() const;
    void SetSize(const Vector2& value) { m_size = value; }

    Bounds localBounds() const override;
    Bounds bounds() const override;
    void BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) override;

    template <class V>
    void VisitFields(V& v) {
        Renderer::VisitFields(v);
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("drawMode", drawMode);
        v("size", m_size);
    }

private:
    // Local quad or nine-slice grid of the sprite: positions and texture coordinates, with triangles.
    void BuildLocal(std::vector<DrawVertex>& vertices, std::vector<int>& indices) const;
    Vector2 m_size;
};

} // namespace engine
