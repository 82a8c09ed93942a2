#pragma once
// Whole-texture copies and textured draws into render targets, and meshes drawn at once with the current
// immediate-mode matrices and material. A destination of none is the screen frame.
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Material;
class Mesh;
class RenderTexture;
class Texture;

class Graphics {
public:
    static void Bind(engine::lua::ClassBuilder<Graphics>& c);
    static void SetRenderTarget(RenderTexture* target);
    static RenderTexture* activeRenderTarget();

    // Without a material the source's pixels replace the destination's (scaled by the source's filter mode);
    // with one, its kernel draws the source over the whole destination. The source stands in for the
    // material's main texture without changing the material; a source of none leaves the material's own.
    // The active target and matrices are as before afterwards.
    static void Blit(const Texture* source, RenderTexture* dest);
    static void Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass = -1);
    static void Blit(const Texture* source, RenderTexture* dest, const Vector2& scale, const Vector2& offset);

    // A quad in the current immediate-mode matrices on the active target, for pixel matrices whose y runs
    // down as in interface coordinates: the rectangle's yMin edge shows the texture's top row.
    static void DrawTexture(const Rect& screenRect, const Texture* texture, const Material* material = nullptr,
                            int pass = -1);
    // sourceRect is the part of the texture in normalised coordinates; color multiplies the texels.
    static void DrawTexture(const Rect& screenRect, const Texture* texture, const Rect& sourceRect,
                            const engine::Color& color, const Material* material = nullptr, int pass = -1);

    // With the material of GL::SetPass; subMesh -1 draws them all.
    static void DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh = -1);
    static void DrawMeshNow(const Mesh& mesh, const Vector3& position, const Quaternion& rotation, int subMesh = -1);
};

} // namespace engine
