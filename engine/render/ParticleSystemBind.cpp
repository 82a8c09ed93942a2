/*
 * Exposes particle systems, their bursts and their three settings modules to Lua. Reading main,
 * emission or shape on a system makes a small handle holding a Ref to it, and each access through
 * the handle calls Get to reach the live module. Bursts travel the other way, as plain copies, so
 * an edited burst takes effect only once it is handed back through SetBurst or SetBursts.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemModules.h"

namespace engine {

namespace {

// `name` on a module handle, read from and written to the system's own module.
template <class Handle, class Module, class V>
void ModuleField(lua::ClassBuilder<Handle>& c, const char* name, V Module::*member) {
    // The member pointer is captured by value because the lambdas run long after this call has
    // returned. The getter returns a copy, so changing a channel of a colour read from startColor
    // does not alter the system until the colour is assigned back. The setter can take a const
    // handle, since the handle itself stays the same and only the module it leads to changes.
    c.Property(
        name, [member](const Handle& h) { return h.Get().*member; },
        [member](const Handle& h, V value) { h.Get().*member = value; });
}

} // namespace

// Looked up through the Ref on every call, so no handle keeps a bare reference to a module.
ParticleSystem::MainModule& ParticleSystemMainModule::Get() const { return system->main; }
ParticleSystem::EmissionModule& ParticleSystemEmissionModule::Get() const { return system->emission; }
ParticleSystem::ShapeModule& ParticleSystemShapeModule::Get() const { return system->shape; }

void ParticleSystem::Burst::Bind(lua::ClassBuilder<Burst>& c) {
    c.ValueType();
    c.Constructor<>();
    // The other fields keep their defaults: time 2 and count 50 give a single burst of 50
    // particles, two seconds into the cycle, with probability 1.
    c.Constructor([](float time, int count) {
        Burst b;
        b.time = time;
        b.count = count;
        return b;
    });
    c.Field("time", &Burst::time);
    c.Field("count", &Burst::count);
    c.Field("cycleCount", &Burst::cycleCount);
    c.Field("repeatInterval", &Burst::repeatInterval);
    c.Field("probability", &Burst::probability);
}

// Values are stored as given, and the simulation limits them where it uses them: duration to at
// least 0.0001, startDelay to at least 0, maxParticles to between 0 and 100000. The start values
// are copied into a particle at birth and so affect later particles only, whereas gravityModifier
// acts on live ones from the next step.
void ParticleSystemMainModule::Bind(lua::ClassBuilder<ParticleSystemMainModule>& c) {
    using M = ParticleSystem::MainModule;
    c.ValueType();
    ModuleField(c, "duration", &M::duration);
    ModuleField(c, "loop", &M::loop);
    ModuleField(c, "startDelay", &M::startDelay);
    ModuleField(c, "startLifetime", &M::startLifetime);
    ModuleField(c, "startSpeed", &M::startSpeed);
    ModuleField(c, "startSize", &M::startSize);
    ModuleField(c, "startColor", &M::startColor);
    ModuleField(c, "gravityModifier", &M::gravityModifier);
    ModuleField(c, "simulationSpace", &M::simulationSpace);
    ModuleField(c, "simulationSpeed", &M::simulationSpeed);
    ModuleField(c, "useUnscaledTime", &M::useUnscaledTime);
    ModuleField(c, "playOnAwake", &M::playOnAwake);
    ModuleField(c, "maxParticles", &M::maxParticles);
}

void ParticleSystemEmissionModule::Bind(lua::ClassBuilder<ParticleSystemEmissionModule>& c) {
    using M = ParticleSystem::EmissionModule;
    c.ValueType();
    ModuleField(c, "enabled", &M::enabled);
    ModuleField(c, "rateOverTime", &M::rateOverTime);
    // Given a getter only: the count follows from the list.
    c.Property("burstCount", [](const ParticleSystemEmissionModule& h) { return h.Get().burstCount(); });
    c.Method("GetBursts", [](const ParticleSystemEmissionModule& h) { return h.Get().bursts; });
    // Replaces the whole list; taken by value so that it can be moved into the module.
    c.Method("SetBursts", [](const ParticleSystemEmissionModule& h, std::vector<ParticleSystem::Burst> bursts) {
        h.Get().SetBursts(std::move(bursts));
    });
    // Out of range: a default burst (GetBurst) or ignored (SetBurst).
    c.Method("GetBurst", [](const ParticleSystemEmissionModule& h, int index) {
        const auto& bursts = h.Get().bursts;
        // The index counts from 0 and is checked for its sign before the cast, which would turn -1
        // into a huge number. With two bursts, index 2 yields the default burst of 30 particles at
        // time 0.
        return index >= 0 && index < static_cast<int>(bursts.size()) ? bursts[static_cast<std::size_t>(index)]
                                                                     : ParticleSystem::Burst{};
    });
    c.Method("SetBurst", [](const ParticleSystemEmissionModule& h, int index, const ParticleSystem::Burst& burst) {
        auto& bursts = h.Get().bursts;
        if (index >= 0 && index < static_cast<int>(bursts.size())) bursts[static_cast<std::size_t>(index)] = burst;
    });
}

void ParticleSystemShapeModule::Bind(lua::ClassBuilder<ParticleSystemShapeModule>& c) {
    using M = ParticleSystem::ShapeModule;
    c.ValueType();
    ModuleField(c, "enabled", &M::enabled);
    ModuleField(c, "shapeType", &M::shapeType);
    // Read for cones only, while radius serves every shape.
    ModuleField(c, "angle", &M::angle);
    ModuleField(c, "radius", &M::radius);
}

void ParticleSystem::Bind(lua::ClassBuilder<ParticleSystem>& c) {
    c.Base<Component>();
    // The module has no setter of its own; scripts assign its fields through the handle.
    c.Property("main", [](ParticleSystem* p) { return ParticleSystemMainModule{Ref<ParticleSystem>(p)}; });
    c.Property("emission", [](ParticleSystem* p) { return ParticleSystemEmissionModule{Ref<ParticleSystem>(p)}; });
    c.Property("shape", [](ParticleSystem* p) { return ParticleSystemShapeModule{Ref<ParticleSystem>(p)}; });
    c.Field("randomSeed", &ParticleSystem::randomSeed);
    c.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
    c.Property("isPlaying", &ParticleSystem::isPlaying);
    c.Property("isEmitting", &ParticleSystem::isEmitting);
    c.Property("isStopped", &ParticleSystem::isStopped);
    c.Property("isPaused", &ParticleSystem::isPaused);
    c.Property("particleCount", &ParticleSystem::particleCount);
    c.Property("time", &ParticleSystem::time);
    // Default arguments do not carry over to a bound function, so the optionals repeat those of
    // the header here and below; the two must be kept equal.
    c.Method("Play", [](ParticleSystem& p, std::optional<bool> withChildren) { p.Play(withChildren.value_or(true)); });
    c.Method("Stop", [](ParticleSystem& p, std::optional<bool> withChildren,
                        std::optional<ParticleSystemStopBehavior> behavior) {
        p.Stop(withChildren.value_or(true), behavior.value_or(ParticleSystemStopBehavior::StopEmitting));
    });
    c.Method("Pause", [](ParticleSystem& p, std::optional<bool> family) { p.Pause(family.value_or(true)); });
    c.Method("Clear", [](ParticleSystem& p, std::optional<bool> family) { p.Clear(family.value_or(true)); });
    c.Method("Emit", &ParticleSystem::Emit);
    c.Method("Simulate", [](ParticleSystem& p, float t, std::optional<bool> withChildren, std::optional<bool> restart) {
        p.Simulate(t, withChildren.value_or(true), restart.value_or(true));
    });
}

} // namespace engine
