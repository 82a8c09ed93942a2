#include "engine/scene/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : m_instanceId(g_nextInstanceId++), m_life(std::make_shared<ObjectLife>()) {}
Object::Object(std::string n) : Object() { name = std::move(n); }
Object::~Object() { m_life->alive = false; }

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->m_life->alive) return;
    object->OnDestroyRequested(delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->m_life->alive) return;
    object->DestroyNow();
}

// Assets and other shared objects stay in memory while held, but read as none from now on.
void Object::OnDestroyRequested(float) { DestroyNow(); }
void Object::DestroyNow() {
    m_destroyRequested = true;
    m_life->alive = false;
}

} // namespace engine
