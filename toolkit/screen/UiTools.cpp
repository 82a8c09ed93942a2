/*
 * Keeps one UI canvas and one UI camera for the running engine and builds simple UI objects. SetUI
 * must succeed before the two accessors return anything: it takes or instantiates a root, finds
 * its canvas, finds or creates a camera below it, and stores both in a state object owned by the
 * current runtime. AddButton and AddSprite do not use that state; they work only on the objects
 * handed to them, and AddButton leaves the picture to AddSprite.
 */
#include "toolkit/screen/UiTools.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/physics/LayerMask.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/screen/GameConfigPath.h"

namespace {
// Held through references rather than raw pointers, so the accessors ask with Get() on each call
// instead of keeping a pointer across scene changes.
struct UiToolsState {
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Canvas> uiRoot;
};

// Null while no runtime is current, so each caller has to test the result before using it.
UiToolsState* State() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->Service<UiToolsState>() : nullptr;
}
} // namespace

engine::Camera* UiTools::uiCamera() {
    UiToolsState* s = State();
    return s ? s->uiCamera.Get() : nullptr;
}

engine::Canvas* UiTools::uiRoot() {
    UiToolsState* s = State();
    return s ? s->uiRoot.Get() : nullptr;
}

// A second call replaces both stored references but does not remove the root set before.
void UiTools::SetUI(engine::SceneObject* root) {
    using namespace engine;
    if (!root) {
        Log::Warning("警告！ UI Root没找到！！！ 将会自动创建");
        auto original = Resources::Load<Template>(GameConfigPath::UIROOT);
        if (!original) {
            Log::Error(std::string("UiTools.SetUI: no built-in template ") + GameConfigPath::UIROOT);
            return;
        }
        root = Instantiate(*original);
    }
    Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    // This test comes before anything is stored, so a root without a canvas leaves the earlier
    // canvas and camera in place.
    if (!canvas) {
        Log::Error("UiTools.SetUI: the UI root " + root->name + " has no canvas");
        return;
    }
    UiToolsState* state = State();
    if (!state) return;
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->pixelPerfect = false;
    state->uiRoot = Ref<Canvas>(canvas);

    // The true argument includes inactive children, so a camera that is switched off is reused
    // rather than doubled. A camera found this way keeps its own settings; the values below go
    // only to a new one.
    Camera* camera = root->GetComponentInChildren<Camera>(true);
    if (!camera) {
        SceneObject* cameraObject = SceneObject::Create("UI Camra");
        cameraObject->transform()->SetParent(root->transform(), false);
        cameraObject->transform()->SetLocalRotation(Quaternion::identity);
        cameraObject->transform()->SetLocalScale(Vector3::one);
        // The camera stands 100 units behind the root's origin. With clip planes at 0.1 and 500,
        // and the root at scale 1, it covers local z from -99.9 to 400, so the canvas plane at 0
        // is inside.
        cameraObject->transform()->SetLocalPosition(Vector3(0, 0, -100));
        camera = cameraObject->AddComponent<Camera>();
        // Only objects on the layer named "UI" are drawn by this camera.
        camera->cullingMask = LayerMask::Bit(LayerMask::NameToLayer("UI"));
        camera->SetDepth(static_cast<float>(GameConfigPath::UICAMERADEPTH));
        // Clearing depth alone leaves the picture of cameras drawn earlier visible behind the UI.
        camera->clearFlags = CameraClearFlags::Depth;
        camera->orthographic = true;
        camera->orthographicSize = 5.0f;
        camera->SetNearClipPlane(0.1f);
        camera->SetFarClipPlane(500.0f);
    }
    state->uiCamera = Ref<Camera>(camera);

    // A scaler already on the root is left as configured; these defaults fill in only for a
    // missing one.
    if (!root->GetComponent<CanvasScaler>()) {
        CanvasScaler* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->scaleFactor = 1.0f;
        scaler->referencePixelsPerUnit = 100.0f;
        scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 0.5f;
    }
    SceneObject::DontDestroyOnLoad(root);
}

engine::SceneObject* UiTools::AddButton(engine::SceneObject* parent, std::shared_ptr<engine::Sprite> sprite,
                                        std::function<void()> onClickMethod) {
    using namespace engine;
    // The name is read here because the sprite pointer is moved away below. Without a sprite the
    // object stays "Button", since AddSprite renames only when it has one.
    SceneObject* go = SceneObject::Create(sprite ? sprite->name : "Button");
    // The object stays inactive until picture, button and click handler are all in place, so it
    // never appears half built.
    go->SetActive(false);
    go->AddComponent<RectTransform>();
    if (parent) go->transform()->SetParent(parent->transform(), false);
    AddSprite(go, std::move(sprite));
    Button* button = go->AddComponent<Button>();
    if (onClickMethod) button->onClick.Add(std::move(onClickMethod));
    go->SetActive(true);
    return go;
}

engine::Image* UiTools::AddSprite(engine::SceneObject* go, std::shared_ptr<engine::Sprite> sprite, int) {
    using namespace engine;
    if (!go) return nullptr;
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    Image* image = go->AddComponent<Image>();
    if (sprite) go->name = sprite->name;
    image->SetSprite(std::move(sprite));
    // Must follow SetSprite, because the native size comes from the sprite just assigned.
    image->SetNativeSize();
    return image;
}
