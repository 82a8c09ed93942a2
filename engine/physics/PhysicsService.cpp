/*
 * Creates both worlds with the service and steps them from a frame hook. The hook is added by the
 * first Current() call, not by the constructor.
 */
#include "engine/physics/PhysicsService.h"

#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/runtime/Runtime.h"

namespace engine {

PhysicsService::PhysicsService()
    : m_world2D(std::make_unique<PhysicsWorld2D>()), m_world3D(std::make_unique<PhysicsWorld3D>()) {}

PhysicsService::~PhysicsService() {
    if (m_runtime && m_hook) m_runtime->RemoveFrameHook(m_hook);
}

PhysicsService* PhysicsService::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    PhysicsService& s = rt->Service<PhysicsService>();
    // A null m_runtime means not hooked yet, so repeated calls add one hook only.
    if (!s.m_runtime) {
        s.m_runtime = rt;
        // The lambda holds the service by reference, so the destructor has to remove it.
        s.m_hook = rt->AddFrameHook(FramePhase::FixedUpdate, [&s, rt] { s.FixedStep(rt->time().fixedDeltaTime); });
    }
    return &s;
}

PhysicsService* PhysicsService::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<PhysicsService>() : nullptr;
}

void PhysicsService::FixedStep(float dt) {
    if (autoSimulation2D) m_world2D->Step(dt);
    if (autoSimulation3D) m_world3D->Step(dt);
}

} // namespace engine
