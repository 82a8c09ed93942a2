#pragma once
// Small scenes for the surface effects: a runtime with a small screen, meshes with materials, a perspective
// main camera, and frames at 60 per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "toolkit/ToolkitBindings.h"

namespace effects_test {

using namespace engine;

inline std::shared_ptr<Material> MaterialOf(const std::string& shader, Color color) {
    auto shaderObject = Shader::Find(shader);
    if (!shaderObject) {
        shaderObject = std::make_shared<Shader>(shader);
        shaderObject->properties.push_back({Material::MAIN_COLOR, ShaderPropertyType::Color, {1, 1, 1, 1}});
    }
    auto m = std::make_shared<Material>(shaderObject);
    m->SetColor(color);
    return m;
}

// A square of side `size` in the object's x-y plane, centred on it.
inline std::shared_ptr<Mesh> Square(float size) {
    auto mesh = std::make_shared<Mesh>("square");
    float h = size / 2;
    mesh->vertices = {Vector3(-h, -h, 0), Vector3(h, -h, 0), Vector3(-h, h, 0), Vector3(h, h, 0)};
    mesh->uv = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    return mesh;
}

inline SceneObject* MeshObject(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                               Vector3 position = Vector3::zero) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetPosition(position);
    o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

// A perspective main camera (60 degrees) at z = -10 looking along +z, clearing to black.
inline Camera* MainCamera() {
    SceneObject* o = SceneObject::Create("Main Camera");
    o->tag = Camera::MAIN_CAMERA_TAG;
    o->transform()->SetPosition(Vector3(0, 0, -10));
    auto* camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    return camera;
}

class EffectsTest : public render_test::RenderTest {
protected:
    explicit EffectsTest(int width = 40, int height = 30) : RenderTest(width, height) { RegisterToolkitTypes(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
};

} // namespace effects_test
