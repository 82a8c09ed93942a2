#include "engine/math/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// xorshift128: small, fast and good enough for gameplay; not for anything secret.
class Xorshift128 {
public:
    Xorshift128() {
        auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
    }

    void Seed(std::uint32_t seed) {
        // Spread one word over four with the Mersenne Twister's initialisation step.
        state.s0 = seed;
        state.s1 = state.s0 * 1812433253u + 1u;
        state.s2 = state.s1 * 1812433253u + 1u;
        state.s3 = state.s2 * 1812433253u + 1u;
    }

    std::uint32_t Next() {
        std::uint32_t t = state.s0 ^ (state.s0 << 11);
        state.s0 = state.s1;
        state.s1 = state.s2;
        state.s2 = state.s3;
        state.s3 = state.s3 ^ (state.s3 >> 19) ^ t ^ (t >> 8);
        return state.s3;
    }

    // 23 random bits over 2^23 - 1 steps, so that both 0 and 1 can come out.
    float NextFloat() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }

    Random::State state;
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

Xorshift128& Generator() {
    static Xorshift128 generator;
    return generator;
}

Vector3 OnUnitSphere(Xorshift128& g) {
    float z = g.NextFloat() * 2.0f - 1.0f;
    float angle = g.NextFloat() * 2.0f * Mathf::PI;
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

} // namespace

void Random::InitState(int seed) {
    std::lock_guard<std::mutex> guard(Lock());
    Generator().Seed(static_cast<std::uint32_t>(seed));
}

Random::State Random::GetState() {
    std::lock_guard<std::mutex> guard(Lock());
    return Generator().state;
}

void Random::SetState(const State& state) {
    std::lock_guard<std::mutex> guard(Lock());
    if (state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0)
        Generator().Seed(0);
    else
        Generator().state = state;
}

float Random::value() {
    std::lock_guard<std::mutex> guard(Lock());
    return Generator().NextFloat();
}

float Random::Range(float min, float max) {
    float t = value();
    // Rounding must not step past either end.
    return Mathf::Clamp(min + (max - min) * t, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    std::uint32_t r;
    {
        std::lock_guard<std::mutex> guard(Lock());
        r = Generator().Next();
    }
    // Scaling a 32-bit draw onto the span avoids the low-bit bias of a plain modulo.
    std::uint64_t offset = (static_cast<std::uint64_t>(r) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

Vector2 Random::insideUnitCircle() {
    std::lock_guard<std::mutex> guard(Lock());
    Xorshift128& g = Generator();
    float angle = g.NextFloat() * 2.0f * Mathf::PI;
    // The square root keeps the points evenly spread over the area, not crowded at the centre.
    float r = std::sqrt(g.NextFloat());
    return Vector2(r * std::cos(angle), r * std::sin(angle));
}

Vector3 Random::insideUnitSphere() {
    std::lock_guard<std::mutex> guard(Lock());
    Xorshift128& g = Generator();
    Vector3 direction = OnUnitSphere(g);
    return direction * std::cbrt(g.NextFloat());
}

Vector3 Random::onUnitSphere() {
    std::lock_guard<std::mutex> guard(Lock());
    return OnUnitSphere(Generator());
}

Quaternion Random::rotation() {
    std::lock_guard<std::mutex> guard(Lock());
    Xorshift128& g = Generator();
    // Uniform unit quaternion from three uniform numbers.
    float u1 = g.NextFloat();
    float u2 = g.NextFloat() * 2.0f * Mathf::PI;
    float u3 = g.NextFloat() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1);
    float b = std::sqrt(u1);
    return Quaternion::Normalize(Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

} // namespace engine
