// The immediate-mode statics: GL's matrices and primitives, Graphics' copies and textured draws.
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Registers the drawing statics with the Lua class builder. A function pointer carries no default
// arguments, so the methods that have them are wrapped in lambdas taking std::optional and filling
// in the value themselves. Those values repeat the defaults in GL.h and must be changed together
// with them.
void GL::Bind(lua::ClassBuilder<GL>& c) {
    c.Constant("LINES", GL::LINES);
    c.Constant("LINE_STRIP", GL::LINE_STRIP);
    c.Constant("TRIANGLES", GL::TRIANGLES);
    c.Constant("TRIANGLE_STRIP", GL::TRIANGLE_STRIP);
    c.Constant("QUADS", GL::QUADS);
    c.Static("PushMatrix", &GL::PushMatrix);
    c.Static("PopMatrix", &GL::PopMatrix);
    c.Static("LoadIdentity", &GL::LoadIdentity);
    c.Static("LoadOrtho", &GL::LoadOrtho);
    // The name is overloaded, so its address alone is ambiguous; Overload names the signature
    // wanted. Without arguments the matrix covers the viewport, with four it takes explicit edges.
    c.Static("LoadPixelMatrix", lua::Overload<void()>(&GL::LoadPixelMatrix));
    c.Static("LoadPixelMatrix", lua::Overload<void(float, float, float, float)>(&GL::LoadPixelMatrix));
    c.Static("LoadProjectionMatrix", &GL::LoadProjectionMatrix);
    c.Static("MultMatrix", &GL::MultMatrix);
    // Reading goes through the getter and assigning through SetModelview, so a script can save the
    // matrix, change it and put it back.
    c.StaticProperty("modelview", &GL::modelview, &GL::SetModelview);
    c.Static("GetGPUProjectionMatrix", &GL::GetGPUProjectionMatrix);
    c.Static("Viewport", &GL::Viewport);
    c.Static("Begin", &GL::Begin);
    c.Static("End", &GL::End);
    c.Static("Vertex3", &GL::Vertex3);
    c.Static("Vertex", &GL::Vertex);
    c.Static("TexCoord2", &GL::TexCoord2);
    c.Static("TexCoord3", &GL::TexCoord3);
    c.Static("TexCoord", &GL::TexCoord);
    c.Static("MultiTexCoord2", &GL::MultiTexCoord2);
    c.Static("Color", &GL::Color);
    // Inside a member of GL the plain name Color finds the GL::Color method, so the type has to be
    // written engine::Color. An omitted depth becomes 1.
    c.Static("Clear",
             [](bool clearDepth, bool clearColor, const engine::Color& background, std::optional<float> depth) {
                 GL::Clear(clearDepth, clearColor, background, depth.value_or(1.0f));
             });
    c.Static("SetPass", [](const Material* material, std::optional<int> pass) {
        return GL::SetPass(material, pass.value_or(0));
    });
    c.Static("Flush", &GL::Flush);
    c.Static("InvalidateState", &GL::InvalidateState);
}

// Registers each C++ overload of Blit, DrawTexture and DrawMeshNow under its shared name. The
// lambdas turn an omitted pass or subMesh into -1, the same default as in Graphics.h.
void Graphics::Bind(lua::ClassBuilder<Graphics>& c) {
    c.Static("SetRenderTarget", &Graphics::SetRenderTarget);
    // Given a getter and no setter; the target is changed through SetRenderTarget.
    c.StaticProperty("activeRenderTarget", &Graphics::activeRenderTarget);
    c.Static("Blit", lua::Overload<void(const Texture*, RenderTexture*)>(&Graphics::Blit));
    c.Static("Blit", [](const Texture* source, RenderTexture* dest, const Material* material, std::optional<int> pass) {
        Graphics::Blit(source, dest, material, pass.value_or(-1));
    });
    using ScaledBlit = void(const Texture*, RenderTexture*, const Vector2&, const Vector2&);
    // The two vector parameters single out the scaled copy among the three Blit overloads.
    c.Static("Blit", lua::Overload<ScaledBlit>(&Graphics::Blit));
    c.Static("DrawTexture", [](const Rect& screenRect, const Texture* texture, const Material* material,
                               std::optional<int> pass) {
        Graphics::DrawTexture(screenRect, texture, material, pass.value_or(-1));
    });
    c.Static("DrawTexture", [](const Rect& screenRect, const Texture* texture, const Rect& sourceRect,
                               const engine::Color& color, const Material* material, std::optional<int> pass) {
        Graphics::DrawTexture(screenRect, texture, sourceRect, color, material, pass.value_or(-1));
    });
    // An omitted subMesh becomes -1, which DrawMeshNow takes as all the triangles of the mesh.
    c.Static("DrawMeshNow", [](const Mesh& mesh, const Matrix4x4& matrix, std::optional<int> subMesh) {
        Graphics::DrawMeshNow(mesh, matrix, subMesh.value_or(-1));
    });
    c.Static("DrawMeshNow", [](const Mesh& mesh, const Vector3& position, const Quaternion& rotation,
                               std::optional<int> subMesh) {
        Graphics::DrawMeshNow(mesh, position, rotation, subMesh.value_or(-1));
    });
}

} // namespace engine
