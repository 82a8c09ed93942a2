/*
 * Steps particle systems through whole frames and checks counts, states and motion after each
 * stretch. Make builds a system with fixed settings and a fixed seed, and Frames advances the
 * runtime's clock, which moves every live system. The expected numbers are counted in frames: a
 * particle lives 1 s, or 8 frames, and the system emits for 2 s, or 16 frames, unless it loops.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace {

using engine::ParticleSystem;
using namespace render_test;

// Frames of 1/8 s (exact in binary), 8 particles a second: one per frame.
class ParticleSystemTest : public RenderTest {
protected:
    static constexpr float DT = 0.125f;

    ParticleSystem* Make(bool playOnAwake = true) {
        auto* o = engine::SceneObject::Create("Sparks");
        // The object stays inactive until the settings are in place, since activation is when
        // playOnAwake takes effect. Adding the component to an active object could start it with
        // the defaults.
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->main.duration = 2;
        ps->main.loop = false;
        ps->main.startLifetime = 1;
        ps->emission.rateOverTime = 8;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 7;
        o->SetActive(true);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(DT);
    }
};

TEST_F(ParticleSystemTest, EmitsOnTheClockWithBurstsAndRunsOutAfterItsDuration) {
    ParticleSystem* ps = Make();
    // Five particles at 0.5 s, set before the first frame so that the clock is still at 0.
    ps->emission.bursts = {ParticleSystem::Burst{0.5f, 5, 1, 0.01f, 1.0f}};
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NE(ps->GetComponent<engine::ParticleSystemRenderer>(), nullptr);
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 4);
    // This frame begins at 0.5 s, so 4 + 1 from the rate + 5 from the burst = 10.
    Frames(1); // the burst at 0.5 s
    EXPECT_EQ(ps->particleCount(), 10);
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 13);
    Frames(1); // the first particle has lived its second; a new one replaces it
    EXPECT_EQ(ps->particleCount(), 13);
    EXPECT_FLOAT_EQ(ps->time(), 9 * DT);

    Frames(7); // 2 s: the duration ends, nothing new is emitted
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    int left = ps->particleCount();
    // Only the particles of frames 9..16 are left, one each; those of the burst died a second
    // after 0.5 s. The system counts as playing until these have gone too.
    EXPECT_EQ(left, 8);
    Frames(8);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirSpeedAndFallWithGravity) {
    ParticleSystem* ps = Make(false);
    ps->shape.enabled = false; // straight along +z
    ps->main.startSpeed = 2;
    ps->main.gravityModifier = 1;
    // In world space the particle takes the emitter's position at birth, so x = 1 is expected and
    // the position must be set before Emit.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->transform()->SetPosition(engine::Vector3(1, 0, 0));
    // Emit works on a system that is not playing, and the frames below still move the particle.
    ps->Emit(1);
    EXPECT_FALSE(ps->isPlaying());
    Frames(2);
    ASSERT_EQ(ps->particleCount(), 1);
    const engine::Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.position.z, 2 * 2 * DT, 1e-5f);
    // Two steps of semi-implicit Euler: v1 = g dt, v2 = 2 g dt; y = (v1 + v2) dt.
    EXPECT_NEAR(p.position.y, 3 * ParticleSystem::GRAVITY * DT * DT, 1e-4f);
    EXPECT_NEAR(p.remainingLifetime, 1 - 2 * DT, 1e-6f);
}

TEST_F(ParticleSystemTest, StopPauseClearAndPlayAgain) {
    ParticleSystem* ps = Make();
    // Looping keeps the 2 s duration from ending the emission during the test.
    ps->main.loop = true;
    Frames(3);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    // Pausing stops both emission and ageing: still 3 particles, none older.
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 4);

    ps->Stop(); // stops emitting, the live ones run out
    EXPECT_FALSE(ps->isPlaying());
    // Between playing and stopped: emission has ended but particles are alive. After 2 more frames
    // the oldest is 6 frames old, so all 4 remain.
    EXPECT_FALSE(ps->isStopped());
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(8);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->main.maxParticles = 3;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Each run builds its own system, sets the seed before Play and copies the velocities out,
    // because the particles go with the object destroyed at the end.
    auto run = [this](uint32_t seed) {
        ParticleSystem* ps = Make(false);
        ps->randomSeed = seed;
        ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        ps->Play();
        Frames(4);
        std::vector<engine::Vector3> out;
        for (const auto& p : ps->particles()) out.push_back(p.velocity);
        engine::Object::DestroyImmediate(ps->gameObject());
        return out;
    };
    auto first = run(11), again = run(11), other = run(12);
    ASSERT_EQ(first.size(), 4u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality is meant: the same seed must repeat the same arithmetic.
        EXPECT_EQ(first[i], again[i]);
        EXPECT_NEAR(first[i].Magnitude(), 5.0f, 1e-4f); // the default start speed, in all directions
    }
    EXPECT_FALSE(first[0] == other[0]);
}

} // namespace
