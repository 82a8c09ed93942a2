#pragma once
// The physics of one runtime: its 2D and 3D worlds, stepped once per fixed step from a FixedUpdate frame hook
// (after the components' FixedUpdate). Made on first use by a collider, body, joint or query.
#include <memory>

namespace engine {

class Runtime;
class PhysicsWorld2D;
class PhysicsWorld3D;

class PhysicsService {
public:
    PhysicsService();
    ~PhysicsService();
    PhysicsService(const PhysicsService&) = delete;
    PhysicsService& operator=(const PhysicsService&) = delete;

    // The current runtime's service, made (and hooked into the frame) on first use; null without a runtime.
    static PhysicsService* Current();
    // The current runtime's service only when it exists already.
    static PhysicsService* Find();

    PhysicsWorld2D& world2D() { return *m_world2D; }
    PhysicsWorld3D& world3D() { return *m_world3D; }

    bool autoSimulation2D = true;
    bool autoSimulation3D = true;

    void FixedStep(float deltaTime);

private:
    std::unique_ptr<PhysicsWorld2D> m_world2D;
    std::unique_ptr<PhysicsWorld3D> m_world3D;
    Runtime* m_runtime = nullptr;
    int m_hook = 0;
};

} // namespace engine
