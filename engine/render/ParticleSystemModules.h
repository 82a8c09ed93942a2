#pragma once
// The modules of a particle system as scripts see them: handles that read and write the system's own settings, so
// that `local main = ps.main; main.loop = false` changes the system. Once the system is destroyed, using a handle
// raises an error.
#include "engine/lua/BindFwd.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"

namespace engine {

struct ParticleSystemMainModule {
    static void Bind(engine::lua::ClassBuilder<ParticleSystemMainModule>& c);
    Ref<ParticleSystem> system;
    ParticleSystem::MainModule& Get() const;
};

struct ParticleSystemEmissionModule {
    static void Bind(engine::lua::ClassBuilder<ParticleSystemEmissionModule>& c);
    Ref<ParticleSystem> system;
    ParticleSystem::EmissionModule& Get() const;
};

struct ParticleSystemShapeModule {
    static void Bind(engine::lua::ClassBuilder<ParticleSystemShapeModule>& c);
    Ref<ParticleSystem> system;
    ParticleSystem::ShapeModule& Get() const;
};

} // namespace engine
