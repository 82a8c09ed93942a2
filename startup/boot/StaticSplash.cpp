/*
 * Builds a camera with a textured quad one unit in front of it, and later fades that quad away.
 * Show records the folder and adds the component, whose Awake sizes the quad and loads the picture
 * through LoadPicture. The current splash and the folder live in a runtime service that the static
 * methods share. Hide clears that reference first and then starts a tween, which destroys the
 * picture and the object when it completes.
 */
#include "startup/boot/StaticSplash.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Quaternion.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace {

// The run's splash: the one shown now and the folder of the last Show.
struct SplashState {
    engine::Ref<StaticSplash> last;
    std::string path;
};

SplashState& State() { return engine::Runtime::Get().Service<SplashState>(); }

// A quad of side one around the origin, so its local scale is directly its width and height. The
// texture coordinates run from 0 to 1 across it, which shows the whole picture once.
std::shared_ptr<engine::Mesh> QuadMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Adds a slash only where one is needed: "/data" and "/data/" both give "/data/x". An empty base
// gets none, so the result stays relative.
std::string JoinPath(std::string base, const std::string& rest) {
    if (!base.empty() && base.back() != '/') base += '/';
    return base + rest;
}

// The bytes at an address, when the request completes within the time allowed.
std::optional<std::string> ReadAddress(const std::string& url) {
    auto request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    // This wait blocks the calling thread. The steady clock keeps the limit right when the system
    // time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(StaticSplash::WEB_READ_SECONDS);
    while (!request->isDone && std::chrono::steady_clock::now() < deadline)
        engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(20));
    // Asked again after the loop, so a request that finished during the last wait still counts
    // even though the deadline has passed.
    if (!request->isDone) {
        request->Abort();
        return std::nullopt;
    }
    if (request->result != engine::WebRequestResult::Success) return std::nullopt;
    return request->downloadHandler.Text();
}

std::optional<std::string> ReadFile(const std::string& path) {
    // With an error code, a missing or inaccessible path answers false here instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

void StaticSplash::RegisterType() { engine::ComponentRegistry::Register<StaticSplash>("StaticSplash"); }

void StaticSplash::Bind(engine::lua::ClassBuilder<StaticSplash>& c) {
    c.Base<engine::Component>();
    c.Static("Show", &StaticSplash::Show);
    c.Static("Hide", &StaticSplash::Hide);
}

StaticSplash* StaticSplash::Current() { return State().last.Get(); }

std::string StaticSplash::LastSplashPath() { return State().path; }

// A square screen counts as portrait, since the comparison is strict.
std::string StaticSplash::PictureName(int screenWidth, int screenHeight) {
    return screenHeight < screenWidth ? "Default-Landscape" : "Default-Portrait";
}

void StaticSplash::Show(const std::string& folder) {
    SplashState& state = State();
    if (state.last) {
        engine::Log::Error("仅能存在一个静态Splash!");
        return;
    }
    // Must be set before the component is added, because Awake reaches LoadPicture, which reads
    // the folder from here. A refused Show leaves the earlier folder in place.
    state.path = folder;
    // Stored before the component builds itself, so that a Show from inside the build is refused too.
    auto* object = engine::SceneObject::Create(OBJECT_NAME);
    state.last = object->AddComponent<StaticSplash>();
}

void StaticSplash::Hide() {
    SplashState& state = State();
    StaticSplash* splash = state.last.Get();
    if (!splash) {
        engine::Log::Error("需要先调用StaticSplash.Show");
        return;
    }
    // Cleared before the fade starts, so a second Hide reports an error instead of starting a
    // second fade on the same material.
    state.last.Reset();
    splash->StartFade();
}

void StaticSplash::Awake() {
    engine::SceneObject* self = gameObject();
    // Without this, loading another scene would take the splash down with the old one.
    engine::SceneObject::DontDestroyOnLoad(self);
    engine::Transform* transform = self->transform();
    transform->SetPosition(engine::Vector3(1000, 1000, 1000));

    auto* camera = self->AddComponent<engine::Camera>();
    // Clears depth but not colour, so what lower cameras have drawn shows through as the quad
    // turns transparent.
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->SetDepth(CAMERA_DEPTH);

    // The view's size one unit in front of the camera.
    const engine::Vector3 corner = transform->InverseTransformPoint(camera->ViewportToWorldPoint({1, 1, 1})) * 2.0f;
    // The viewport's corner (1, 1) lies half a view away from the centre, hence the doubling: a
    // local corner of (0.8, 0.5) means a view of 1.6 by 1.0.
    const float viewWidth = corner.x, viewHeight = corner.y;

    mSplashQuad = engine::SceneObject::Create(QUAD_NAME);
    engine::Transform* quad = mSplashQuad->transform();
    quad->SetParent(transform, false);
    quad->SetLocalRotation(engine::Quaternion::identity);
    // The distance must match the 1 used for the corner above; at another distance the view has
    // another size and the quad would no longer fit it.
    quad->SetLocalPosition(engine::Vector3(0, 0, 1));
    mSplashQuad->AddComponent<engine::MeshFilter>()->sharedMesh = QuadMesh();
    m_material = std::make_shared<engine::Material>(engine::Shader::Find(SHADER_NAME));
    mSplashQuad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m_material);

    m_picture = LoadPicture();
    m_material->SetMainTexture(m_picture);
    if (!m_picture) {
        // Without a picture the untextured quad still fills the view exactly.
        quad->SetLocalScale(engine::Vector3(viewWidth, viewHeight, 1));
        return;
    }
    const float pictureWidth = static_cast<float>(m_picture->width());
    const float pictureHeight = static_cast<float>(m_picture->height());
    // The larger ratio makes the picture cover the view with its proportions kept, and the excess
    // falls outside. For a view of 1.6 by 1.0 and a picture of 1000 by 1000, s is max(0.001,
    // 0.0016), giving a quad of 1.6 by 1.6 with 0.3 cut off at top and bottom.
    const float s = std::max(viewHeight / pictureHeight, viewWidth / pictureWidth);
    quad->SetLocalScale(engine::Vector3(pictureWidth * s, pictureHeight * s, 0));
}

std::shared_ptr<engine::Texture2D> StaticSplash::LoadPicture() {
    const std::string name = PictureName(engine::Screen::width(), engine::Screen::height());
    const std::string path = JoinPath(engine::Application::streamingAssetsPath(), State().path + "/" + name + ".png");
    // The shipped data folder may be given as an address, which the file functions cannot open, so
    // that case goes through a web request.
    const std::optional<std::string> bytes = path.find("://") != std::string::npos ? ReadAddress(path) : ReadFile(path);
    if (!bytes) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>();
    // A size of zero counts as a failed load, because Awake divides by both dimensions.
    if (!texture->LoadImage(*bytes) || texture->width() <= 0 || texture->height() <= 0) {
        engine::Object::DestroyImmediate(texture.get());
        return nullptr;
    }
    texture->name = name;
    return texture;
}

void StaticSplash::StartFade() {
    engine::Ref<StaticSplash> self(this);
    // The tween's getter and setter hold the material themselves, so they stay valid if the splash
    // is destroyed before the fade ends.
    std::shared_ptr<engine::Material> material = m_material;
    engine::Tweens::To<float>([material] { return material->color().a; },
                              [material](float a) {
                                  // Reads the colour afresh at each step and changes only its
                                  // alpha, so the other channels keep their present values.
                                  engine::Color c = material->color();
                                  c.a = a;
                                  material->SetColor(c);
                              },
                              0.0f, FADE_DURATION)
        ->SetDelay(FADE_DELAY)
        ->SetEase(engine::Ease::Linear)
        ->OnComplete([self] {
            StaticSplash* splash = self.Get();
            if (!splash) return;
            if (splash->m_picture) {
                // The picture is a separate object, not a component of the splash, so it is
                // destroyed on its own.
                engine::Object::Destroy(splash->m_picture.get());
                splash->m_picture.reset();
            }
            // Takes the quad along, since it is a child of this object.
            engine::Object::Destroy(splash->gameObject());
        });
}
