/*
 * Runs a particle system as a small state machine driven by Step, which Update calls each frame
 * and Simulate calls in fixed slices. A step first moves and removes the live particles, then
 * advances the duration clock and emits through Emit and EmitOne. Finally it moves the state to
 * Stopped once emission has ended and no particle is left. The public controls act on the whole
 * family, and their inner calls pass false because the caller already loops over it. Random
 * numbers come from one sequence per system, so the order of NextFloat calls decides the result.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Also stands in for an endless burst cycle count in Step.
constexpr int MAX_STEPS_PER_UPDATE = 1000; // a huge frame on a tiny duration must not spin
constexpr float MIN_DURATION = 0.0001f;
constexpr int PARTICLE_LIMIT = 100000; // whatever maxParticles says

} // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    std::vector<ParticleSystem*> out{this};
    if (withChildren && gameObject())
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) out.push_back(p);
    return out;
}

void ParticleSystem::Reseed() {
    uint32_t seed = randomSeed;
    if (useAutoRandomSeed) {
        // Different systems and successive plays differ, yet a run is repeatable.
        static uint32_t plays = 0;
        // The play counter is shared by all systems, so two plays of one system get different
        // seeds.
        seed = static_cast<uint32_t>(GetInstanceID()) * 2654435761u + (++plays) * 40503u;
    }
    // The xorshift in NextFloat would stay at zero for good if it started there, hence the
    // fallback for a zero seed.
    m_random = seed != 0 ? seed : 0x9E3779B9u;
    m_seeded = true;
}

float ParticleSystem::NextFloat() {
    // Emit can draw numbers before any Play has seeded the sequence.
    if (!m_seeded) Reseed();
    uint32_t x = m_random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_random = x;
    // Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215 /
    // 16777216, still below 1.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->m_state == State::Playing) continue;
        // Resuming keeps the clock, the remaining delay and the emission carry. A system paused
        // while stopping falls through and starts a new cycle instead, with its live particles
        // kept.
        if (p->m_state == State::Paused && p->m_stateBeforePause == State::Playing) {
            p->m_state = State::Playing;
            continue;
        }
        // Playing again while old particles run out continues the random sequence instead of
        // restarting it.
        if (p->m_state == State::Stopped || !p->m_seeded) p->Reseed();
        p->m_state = State::Playing;
        p->m_time = 0;
        p->m_delayLeft = std::max(0.0f, p->main.startDelay);
        p->m_emitCarry = 0;
        p->m_durationOver = false;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->m_particles.clear();
        p->m_state = p->m_particles.empty() ? State::Stopped : State::Stopping;
        p->m_time = 0;
        p->m_durationOver = false;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->m_state != State::Playing && p->m_state != State::Stopping) continue;
        p->m_stateBeforePause = p->m_state;
        p->m_state = State::Paused;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->m_particles.clear();
        if (p->m_state == State::Stopping) p->m_state = State::Stopped;
    }
}

int ParticleSystem::Room() const {
    int cap = std::clamp(main.maxParticles, 0, PARTICLE_LIMIT);
    // maxParticles may be lowered below the live count: with 15 live and a cap of 10 this gives 0,
    // not -5.
    return std::max(0, cap - static_cast<int>(m_particles.size()));
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, Room());
    for (int i = 0; i < count; ++i) EmitOne();
    // Step ignores a stopped system, so particles emitted by hand need Stopping to move and die.
    if (m_state == State::Stopped && !m_particles.empty()) m_state = State::Stopping;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (restart) {
            p->m_particles.clear();
            p->m_state = State::Stopped;
            p->Play(false);
        } else if (p->m_state == State::Paused) {
            // Step does nothing while paused, so the earlier state comes back for the run and
            // Pause below stores it again.
            p->m_state = p->m_stateBeforePause;
        } else if (p->m_state == State::Stopped) {
            p->Play(false);
        }
        constexpr float STEP = 1.0f / 30.0f;
        // Slices of at most 1/30 second, the last one shorter: t = 0.05 runs one full slice and
        // one of about 0.0167.
        for (float left = std::max(0.0f, t); left > 0; left -= STEP) p->Step(std::min(STEP, left));
        p->Pause(false);
    }
}

bool ParticleSystem::isEmitting() const { return m_state == State::Playing && !m_durationOver; }

void ParticleSystem::Awake() {
    if (gameObject() && !GetComponent<ParticleSystemRenderer>()) gameObject()->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake && m_state == State::Stopped) Play(false);
}

void ParticleSystem::Update() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(dt * main.simulationSpeed);
}

void ParticleSystem::EmitOne() {
    if (Room() <= 0) return;
    // Written as a negation so that NaN is refused along with zero and negative lifetimes.
    if (!(main.startLifetime > 0)) return;
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled) {
        float r = shape.radius;
        switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            // Uniform z with a uniform angle spreads directions evenly over the sphere; picking
            // two angles would crowd the poles.
            float z = NextFloat() * 2.0f - 1.0f, a = NextFloat() * 2.0f * Mathf::PI;
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vector3(s * std::cos(a), s * std::sin(a), z);
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the volume. The hemisphere fold must come first, since the
            // position follows dir.
            pos = dir * (r * std::cbrt(NextFloat()));
            break;
        }
        case ParticleSystemShapeType::Circle: {
            float a = NextFloat() * 2.0f * Mathf::PI;
            dir = Vector3(std::cos(a), std::sin(a), 0);
            // Area grows with the square of the radius, so a draw of 0.25 lands at half of it.
            pos = dir * (r * std::sqrt(NextFloat()));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // A point on the base disc; the further out, the more the direction leans out, up to the angle.
            float a = NextFloat() * 2.0f * Mathf::PI, d = std::sqrt(NextFloat());
            Vector2 p(std::cos(a) * d, std::sin(a) * d);
            pos = Vector3(p.x * r, p.y * r, 0);
            float lean = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
            dir = Vector3(p.x * std::sin(lean), p.y * std::sin(lean), std::cos(lean)).Normalized();
            break;
        }
        }
    }
    Particle particle;
    particle.position = pos;
    particle.velocity = dir * main.startSpeed;
    // World particles are placed once, at birth, so later moves of the object do not drag them
    // along.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
        particle.position = transform()->TransformPoint(pos);
        particle.velocity = transform()->TransformDirection(dir) * main.startSpeed;
    }
    particle.startLifetime = main.startLifetime;
    particle.remainingLifetime = main.startLifetime;
    particle.startSize = main.startSize;
    particle.startColor = main.startColor;
    m_particles.push_back(particle);
}

void ParticleSystem::Step(float dt) {
    if (m_state == State::Paused || m_state == State::Stopped || !(dt > 0)) return;

    // Live particles first, so that the ones born in this step start where they are emitted.
    Vector3 gravity(0, GRAVITY * main.gravityModifier, 0);
    // Gravity points down in the world, so a rotated object needs it turned into its own axes.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    for (Particle& p : m_particles) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal precedes emission, so the room freed by dead particles can be filled in the same
    // step.
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (m_state == State::Playing && !m_durationOver) {
        float left = dt;
        // The delay uses up only its part of the step: 0.1 left of a 0.25 step leaves 0.15 for
        // emission. Play alone sets it, so loops do not wait again.
        if (m_delayLeft > 0) {
            float used = std::min(m_delayLeft, left);
            m_delayLeft -= used;
            left -= used;
        }
        float duration = std::max(MIN_DURATION, main.duration);
        for (int guard = 0; left > 0 && !m_durationOver && guard < MAX_STEPS_PER_UPDATE; ++guard) {
            // Each pass ends at the duration at the latest, so a long frame covers several cycles.
            // With duration 5 and the clock at 4.75, a step of 0.5 runs 4.75 to 5, then 0 to 0.25.
            float step = std::min(left, duration - m_time);
            float from = m_time;
            m_time += step;
            left -= step;
            if (emission.enabled) {
                // The fraction is carried over: at rate 10, a 0.25 step yields 2.5, emits 2 and
                // keeps 0.5, and the next yields 3.
                m_emitCarry += std::max(0.0f, emission.rateOverTime) * step;
                float whole = std::floor(m_emitCarry);
                m_emitCarry -= whole;
                // Capped before the cast, as converting a float beyond the range of int is
                // undefined.
                Emit(static_cast<int>(std::min(whole, static_cast<float>(PARTICLE_LIMIT))));
                for (const Burst& b : emission.bursts) {
                    int cycles = b.cycleCount > 0 ? b.cycleCount : MAX_STEPS_PER_UPDATE;
                    float interval = std::max(0.0001f, b.repeatInterval);
                    for (int k = 0; k < cycles; ++k) {
                        float at = b.time + static_cast<float>(k) * interval;
                        // A burst fires when its time lies in [from, m_time), so neighbouring
                        // passes neither miss nor repeat it, and one at time 0 fires in the first
                        // pass.
                        if (at >= m_time || at >= duration) break;
                        if (at < from) continue;
                        if (b.probability >= 1.0f || NextFloat() < b.probability) Emit(b.count);
                    }
                }
            }
            if (m_time >= duration) {
                if (main.loop) m_time = 0;
                else {
                    m_time = duration;
                    m_durationOver = true;
                }
            }
        }
    }

    // A looping system with no live particles stays playing.
    bool winding = m_state == State::Stopping || (m_state == State::Playing && m_durationOver);
    if (winding && m_particles.empty()) m_state = State::Stopped;
}

} // namespace engine
