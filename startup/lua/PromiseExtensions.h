#pragma once
// Typed continuations on a promise of an engine object: each converts the resolved value, calls the callback
// with the converted object when it is live and resolves with the value itself; a value that converts to
// nothing rejects with "vlaue is " + the value's text, and a rejected source rejects; the callback is then not
// called. Templates are this engine's scene objects as assets: `ToSceneObject` answers the template,
// `ToSceneObjectInstantiate` a live copy under the parent.
#include <functional>

#include "engine/promise/ObjectPromise.h"

namespace engine {
class Texture2D;
class Template;
class SceneObject;
class Transform;
} // namespace engine
class LuaBehaviour;

struct PromiseExtensions {
    static engine::ObjectPromise ToTexture2D(const engine::ObjectPromise& p, std::function<void(engine::Texture2D*)> callback);
    static engine::ObjectPromise ToSceneObject(const engine::ObjectPromise& p,
                                               std::function<void(std::shared_ptr<engine::Template>)> callback);
    static engine::ObjectPromise ToSceneObjectInstantiate(const engine::ObjectPromise& p,
                                                          std::function<void(engine::SceneObject*)> callback,
                                                          engine::Transform* parent);
    static engine::ObjectPromise ToTransform(const engine::ObjectPromise& p, std::function<void(engine::Transform*)> callback);
    static engine::ObjectPromise ToLuaBehaviour(const engine::ObjectPromise& p, std::function<void(LuaBehaviour*)> callback);
};
