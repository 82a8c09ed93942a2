/*
 * Builds a flat grid mesh and feeds the water's material its wave vectors and a refraction image.
 * Awake makes the mesh, sets the layer, asks the main camera for a depth texture and takes the
 * renderer's material before pushing the wave fields, because ResetWave does nothing without a
 * material. The refraction camera and its texture wait until OnWillRenderObject, which then copies
 * the main camera's pose and hands the texture over on each call. A later change to a field takes
 * effect when the matching Reset method runs again.
 */
#include "toolkit/effects/Water.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// A negative lookup result falls back to the engine's WATER constant. The object's layer and the
// refraction camera's culling mask both come from here, so they agree.
int WaterLayer() {
    const int layer = engine::LayerMask::NameToLayer(Water::LAYER_NAME);
    return layer >= 0 ? layer : engine::LayerMask::WATER;
}

} // namespace

// Refills the mesh the filter already holds instead of swapping it, so other holders of that mesh
// see the new grid. m_mesh shares the same object, which OnDestroy destroys.
void Water::ResetMesh() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
    std::shared_ptr<engine::Mesh> mesh = filter->sharedMesh ? filter->sharedMesh : std::make_shared<engine::Mesh>();
    filter->sharedMesh = mesh;
    m_mesh = mesh;
    mesh->Clear();
    mesh->name = MESH_NAME;
    // Negative sizes count as zero, which still leaves one vertex but no triangles.
    const int w = std::max(TileWidth, 0), h = std::max(TileHeight, 0);
    const float s = TileScale;
    // Each axis has one more vertex than cells: 10 x 10 cells need 11 x 11 = 121 vertices.
    const int columns = w + 1;
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(h + 1);
    mesh->vertices.resize(count);
    mesh->uv.resize(count);
    // Taking off half the extent centres the grid on the object: 10 cells of scale 1 run from -5
    // to 5.
    const Vector3 half(w * s / 2, 0, h * s / 2);
    for (std::size_t n = 0; n < count; ++n) {
        const int column = static_cast<int>(n % columns), row = static_cast<int>(n / columns);
        mesh->vertices[n] = Vector3(column * s, 0, row * s) - half;
        // A grid without cells along an axis has one texture coordinate there.
        mesh->uv[n] = Vector2(w > 0 ? static_cast<float>(column) / w : 0.0f, h > 0 ? static_cast<float>(row) / h : 0.0f);
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(w) * h * 6);
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) {
            const int d = j * columns + k;
            // With w = 10 the first cell gives 0, 12, 1 and 0, 11, 12, two triangles sharing the
            // diagonal 0-12. Both wind the same way; swapping two indices in one would turn it to
            // face the other side.
            triangles.insert(triangles.end(), {d, d + w + 2, d + 1, d, d + w + 1, d + w + 2});
        }
    }
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
}

void Water::ResetWave() {
    if (!mMaterial) return;
    const float a = WaveDirection * DEGREES_TO_RADIANS;
    // 0 degrees gives (0, 0.1) and 90 degrees about (0.1, 0). Here and below just the first wave's
    // components are filled, and the zeros clear the rest.
    mMaterial->SetVector("_GDirectionAB", Vector4(std::sin(a) * 0.1f, std::cos(a) * 0.1f, 0, 0));
    mMaterial->SetVector("_GDirectionCD", Vector4(0, 0, 0, 0));
    mMaterial->SetVector("_GAmplitude", Vector4(WaveAmplitude, 0, 0, 0));
    mMaterial->SetVector("_GFrequency", Vector4(WaveFrequency, 0, 0, 0));
    mMaterial->SetVector("_GSteepness", Vector4(WaveSteepness, 0, 0, 0));
    mMaterial->SetVector("_GSpeed", Vector4(WaveSpeed, 0, 0, 0));
}

void Water::Awake() {
    ResetMesh();
    gameObject()->layer = WaterLayer();
    // The depth flag is OR-ed in so that modes already set on the camera stay on.
    if (engine::Camera* main = engine::Camera::main())
        main->depthTextureMode |= static_cast<int>(engine::DepthTextureMode::Depth);
    if (auto* renderer = GetComponent<engine::Renderer>()) mMaterial = renderer->sharedMaterial();
    // The fields govern the waves from the start.
    ResetWave();
}

void Water::OnDestroy() {
    if (m_mesh) engine::Object::DestroyImmediate(m_mesh.get());
    m_mesh.reset();
}

void Water::FindOrMakeRefractionCamera(const engine::Camera& main) {
    const std::string name = gameObject()->name + CAMERA_SUFFIX;
    if (engine::SceneObject* existing = engine::SceneObject::Find(name)) {
        if (auto* camera = existing->GetComponent<engine::Camera>()) {
            mRefractionCamera = engine::Ref<engine::Camera>(camera);
            return;
        }
        // An object of this name without a camera is removed first, so that the next lookup by
        // name cannot find it instead of the new one.
        engine::Object::DestroyImmediate(existing);
    }
    engine::SceneObject* o = engine::SceneObject::Create(name);
    auto* camera = o->AddComponent<engine::Camera>();
    camera->clearFlags = main.clearFlags;
    camera->renderingPath = engine::RenderingPath::Forward;
    // Without the water's own layer masked out, the water would appear in the image it refracts.
    camera->cullingMask = main.cullingMask & ~engine::LayerMask::Bit(WaterLayer());
    camera->fieldOfView = main.fieldOfView;
    camera->SetNearClipPlane(main.nearClipPlane());
    camera->SetFarClipPlane(main.farClipPlane());
    mRefractionCamera = engine::Ref<engine::Camera>(camera);
}

void Water::ResetRefractionTexture() {
    engine::Camera* main = engine::Camera::main();
    engine::Camera* refraction = mRefractionCamera.Get();
    if (!main || !refraction) return;
    // A precision of 0.5 on a 1920 x 1080 view gives a 960 x 540 texture.
    const int width = static_cast<int>(std::floor(RenderTexturePrecision * main->pixelWidth()));
    const int height = static_cast<int>(std::floor(RenderTexturePrecision * main->pixelHeight()));
    auto texture = std::make_shared<engine::RenderTexture>(width, height, 24);
    texture->name = gameObject()->name + CAMERA_SUFFIX;
    refraction->targetTexture = texture;
    refraction->Render();
}

void Water::OnWillRenderObject() {
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        // Logged once per component, since this callback can come every frame.
        if (!m_warnedNoMainCamera) engine::Log::Error("Water: no main camera to refract for", this);
        m_warnedNoMainCamera = true;
        return;
    }
    if (!mRefractionCamera) FindOrMakeRefractionCamera(*main);
    engine::Camera* refraction = mRefractionCamera.Get();
    if (!refraction) return;
    // The camera must exist before this call, which returns early without one. A texture the
    // camera already has is kept.
    if (!refraction->targetTexture) ResetRefractionTexture();
    refraction->transform()->SetPosition(main->transform()->position());
    refraction->transform()->SetRotation(main->transform()->rotation());
    if (mMaterial) mMaterial->SetTexture(REFRACTION_TEXTURE, refraction->targetTexture);
}
