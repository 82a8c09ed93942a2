#pragma once
// The base of plain (non-component) singletons: created on first use, forgotten by Release. The held
// instance belongs to the running engine, so a new run starts without one.
#include <memory>

#include "engine/runtime/Runtime.h"

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* Instance() {
        State& s = engine::Runtime::Get().Service<State>();
        if (!s.m_instance) {
            s.m_instance = std::make_shared<T>();
            s.m_instance->Init();
        }
        return s.m_instance.get();
    }
    static std::shared_ptr<T> SharedInstance() {
        Instance();
        return engine::Runtime::Get().Service<State>().m_instance;
    }
    // Forgets the instance without disposing it; the next Instance makes a new one.
    static void Release() {
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->Service<State>().m_instance.reset();
    }

    virtual void Init() {}
    virtual void Dispose() = 0;

private:
    struct State {
        std::shared_ptr<T> m_instance;
    };
};
