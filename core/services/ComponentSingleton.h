#pragma once
// The base of every manager that is a scene component: one instance per type, found or created on first
// use under the persistent object "Boot". The type's state lives in the running engine, so a new run (a
// new runtime) starts with no instance and no quitting flag.
#include <string>

#include "core/services/TypeName.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

template <class T>
class ComponentSingleton : public engine::Component {
public:
    // The instance, created on demand; none once an instance of the type has been destroyed.
    static T* Instance() {
        engine::Runtime* rt = engine::Runtime::Current();
        if (!rt) return nullptr;
        State& s = rt->Service<State>();
        if (T* live = s.mInstance.Get()) return live;
        if (s.applicationIsQuitting) return s.mInstance.Get();
        if (T* found = engine::SceneObject::FindObjectOfType<T>()) {
            s.mInstance = found;
            return found;
        }
        engine::SceneObject* obj = engine::SceneObject::Create(core::SimpleTypeName<T>());
        T* created = obj->AddComponent<T>(); // its when-awake hook runs Init now, at the scene root
        s.mInstance = created;
        engine::SceneObject* boot = s.parent.Get();
        if (!boot) {
            boot = engine::SceneObject::Find("Boot");
            if (!boot) boot = engine::SceneObject::Create("Boot");
            s.parent = boot;
        }
        engine::SceneObject::DontDestroyOnLoad(boot);
        obj->SetParent(boot);
        return created;
    }

    static void Startup() {}

    // Runs Dispose, forgets the instance and destroys its object.
    void DestroySelf() {
        Dispose();
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->Service<State>().mInstance.Reset();
        engine::Object::Destroy(gameObject());
    }

protected:
    virtual void Init() {}
    virtual void Dispose() {}

    // Subclasses that override these call the base from their override.
    void Awake() override {
        engine::Runtime* rt = engine::Runtime::Current();
        if (rt) {
            State& s = rt->Service<State>();
            T* self = static_cast<T*>(this);
            if (!s.mInstance.Get()) {
                s.mInstance = self;
            } else if (s.mInstance.Get() != self) {
                engine::SceneObject* p = gameObject()->parent();
                int children = p ? p->childCount() : 0;
                engine::Log::Warning("Destroy unused instances of " + core::SimpleTypeName<T>() + "   Boot has/have " +
                                     std::to_string(children) + " child(ren)");
                engine::Object::Destroy(gameObject());
            }
        }
        if (engine::SceneObject* p = gameObject()->parent()) engine::SceneObject::DontDestroyOnLoad(p);
        Init();
    }

    void OnDestroy() override {
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->Service<State>().applicationIsQuitting = true;
    }

private:
    struct State {
        engine::Ref<T> mInstance;
        bool applicationIsQuitting = false;
        engine::Ref<engine::SceneObject> parent;
    };
};
