#pragma once
// Immediate-mode drawing into the active render target (RenderTexture::active, or the screen frame): a
// modelview and a projection matrix with a stack, primitives built vertex by vertex between Begin and End, and
// the material chosen by SetPass. Each End rasterises its primitive at once.
#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

class Material;

class GL {
public:
    static void Bind(engine::lua::ClassBuilder<GL>& c);
    static constexpr int LINES = 1;
    static constexpr int LINE_STRIP = 2;
    static constexpr int TRIANGLES = 4;
    static constexpr int TRIANGLE_STRIP = 5;
    static constexpr int QUADS = 7;

    static void PushMatrix();
    // Without a matching push: an error line and nothing changes.
    static void PopMatrix();
    static void LoadIdentity();
    // x and y from 0 to 1 across the viewport, z from -1 (near) to 100; the modelview becomes the identity.
    static void LoadOrtho();
    // x and y in pixels of the viewport, (0, 0) at its bottom left.
    static void LoadPixelMatrix();
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    static void LoadProjectionMatrix(const Matrix4x4& projection);
    static void MultMatrix(const Matrix4x4& m);
    static Matrix4x4 modelview();
    static void SetModelview(const Matrix4x4& m);
    static Matrix4x4 projection();
    static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);
    // Pixels of the active target; reset to the whole target when the target changes.
    static void Viewport(const Rect& pixelRect);

    // A Begin inside another primitive ends nothing: the earlier vertices are dropped with an error line.
    static void Begin(int mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Vertex(const Vector3& v) { Vertex3(v.x, v.y, v.z); }
    static void TexCoord2(float x, float y);
    static void TexCoord3(float x, float y, float z);
    static void TexCoord(const Vector3& v) { TexCoord3(v.x, v.y, v.z); }
    // Only the first texture unit is drawn with; other units are ignored.
    static void MultiTexCoord2(int unit, float x, float y);
    static void Color(const engine::Color& c);

    // Fills the viewport of the active target with the colour when clearColor; there is no depth buffer.
    static void Clear(bool clearDepth, bool clearColor, const engine::Color& backgroundColor, float depth = 1.0f);
    // The material the next primitives draw with (its shader's kernel and values); none draws plain.
    static bool SetPass(const Material* material, int pass = 0);
    static void Flush() {}
    static void InvalidateState() {}
};

} // namespace engine
