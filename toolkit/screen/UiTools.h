#pragma once
// The process-wide UI root canvas and UI camera, and helpers that put a picture or a button on a UI object.
// The root and camera are kept by the running engine (a new runtime starts with none).
#include <functional>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
class Image;
class Sprite;
}

class UiTools {
public:
    static engine::Camera* uiCamera();
    static engine::Canvas* uiRoot();

    // Sets up the root (the built-in template when none is given), its UI camera and canvas scaler, and keeps
    // it across scene loads. Without the template it logs an error and leaves the state as it was.
    static void SetUI(engine::SceneObject* root = nullptr);
    static engine::Camera* UICamera() { return uiCamera(); }
    template <class T>
    static T* GetUIRootSrc() {
        engine::Canvas* root = uiRoot();
        return root ? root->GetComponent<T>() : nullptr;
    }

    // A child of parent named after the sprite, with the picture at native size and a button.
    static engine::SceneObject* AddButton(engine::SceneObject* parent, std::shared_ptr<engine::Sprite> sprite,
                                          std::function<void()> onClickMethod = {});
    // depth is not used.
    static engine::Image* AddSprite(engine::SceneObject* go, std::shared_ptr<engine::Sprite> sprite, int depth = 0);

    template <class T>
    static T* FindInParents(engine::SceneObject*) {
        return nullptr;
    }
    template <class V>
    static void Broadcast(const std::string&, const V&) {}
};
