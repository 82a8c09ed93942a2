#pragma once
// Particles emitted from a shape at a rate and in bursts, moving by their start speed and gravity and dying
// after their lifetime, simulated on the frame clock with the system's own seeded random sequence. The
// object's ParticleSystemRenderer (added when the system awakes) draws them.
//
// States: playing (emitting while within its duration, or looping); stopping (Stop without clearing: no new
// particles, the live ones run out); stopped (nothing left); paused (nothing moves). isPlaying holds while
// playing, also after a non-looping duration ends until the last particle dies.
#include <cstdint>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Circle = 10 };

struct Particle {
    Vector3 position; // in the simulation space
    Vector3 velocity;
    float startLifetime = 0;
    float remainingLifetime = 0;
    float startSize = 1;
    Color startColor = Color::white;
};

class ParticleSystem : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<ParticleSystem>& c);
    struct Burst {
        static void Bind(engine::lua::ClassBuilder<Burst>& c);
        float time = 0;        // seconds into each cycle of the duration
        int count = 30;
        int cycleCount = 1;    // 0 repeats for the whole cycle
        float repeatInterval = 0.01f;
        float probability = 1;

        template <class V>
        void VisitFields(V& v) {
            v("time", time);
            v("count", count);
            v("cycleCount", cycleCount);
            v("repeatInterval", repeatInterval);
            v("probability", probability);
        }
    };
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white;
        float gravityModifier = 0;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;

        template <class V>
        void VisitFields(V& v) {
            v("duration", duration);
            v("loop", loop);
            v("startDelay", startDelay);
            v("startLifetime", startLifetime);
            v("startSpeed", startSpeed);
            v("startSize", startSize);
            v("startColor", startColor);
            v("gravityModifier", gravityModifier);
            v("simulationSpace", simulationSpace);
            v("simulationSpeed", simulationSpeed);
            v("useUnscaledTime", useUnscaledTime);
            v("playOnAwake", playOnAwake);
            v("maxParticles", maxParticles);
        }
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10; // particles per second
        std::vector<Burst> bursts;

        int burstCount() const { return static_cast<int>(bursts.size()); }
        void SetBursts(std::vector<Burst> b) { bursts = std::move(b); }

        template <class V>
        void VisitFields(V& v) {
            v("enabled", enabled);
            v("rateOverTime", rateOverTime);
            v("bursts", bursts);
        }
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;  // cone half-angle, degrees; the cone opens along local +z
        float radius = 1;

        template <class V>
        void VisitFields(V& v) {
            v("enabled", enabled);
            v("shapeType", shapeType);
            v("angle", angle);
            v("radius", radius);
        }
    };

    static constexpr float GRAVITY = -9.81f;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    uint32_t randomSeed = 0;
    // Otherwise randomSeed starts the sequence on every Play from the stopped state.
    bool useAutoRandomSeed = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits at once, whatever the state (while paused they do not move, though); at most maxParticles live.
    void Emit(int count);
    // Advances the simulation by t seconds as frames would.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return m_state == State::Playing; }
    bool isEmitting() const;
    bool isStopped() const { return m_state == State::Stopped; }
    bool isPaused() const { return m_state == State::Paused; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle of the duration.
    float time() const { return m_time; }
    const std::vector<Particle>& particles() const { return m_particles; }
    int GetParticles(std::vector<Particle>& out) const {
        out = m_particles;
        return particleCount();
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("main", main);
        v("emission", emission);
        v("shape", shape);
        v("randomSeed", randomSeed);
        v("useAutoRandomSeed", useAutoRandomSeed);
    }

private:
    enum class State { Stopped, Playing, Stopping, Paused };

    std::vector<ParticleSystem*> Family(bool withChildren);
    void Step(float dt);
    void EmitOne();
    int Room() const; // particles that may still be born
    float NextFloat(); // [0, 1)
    void Reseed();

    State m_state = State::Stopped;
    State m_stateBeforePause = State::Stopped;
    std::vector<Particle> m_particles;
    float m_time = 0;
    float m_delayLeft = 0;
    float m_emitCarry = 0;
    bool m_durationOver = false;
    std::vector<int> m_burstFired; // per burst, times fired in this cycle
    uint32_t m_random = 1;
    bool m_seeded = false;
};

} // namespace engine
