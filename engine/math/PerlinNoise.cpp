// Mathf::PerlinNoise: classic 2D gradient noise on a fixed, shuffled lattice.
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// A fixed shuffle of 0..255, doubled so that corner lookups need no wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
        std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<std::uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<std::uint8_t, 512> PERMUTATION = MakePermutation();

double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// One of eight gradients: the four axes and the four diagonals.
double Gradient(int hash, double x, double y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

// The lattice cell of v modulo 256, safe for any finite value.
int Cell(double floorValue) { return static_cast<int>(floorValue - 256.0 * std::floor(floorValue / 256.0)) & 255; }

} // namespace

float Mathf::PerlinNoise(float xIn, float yIn) {
    double x = xIn;
    double y = yIn;
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    double fx = std::floor(x);
    double fy = std::floor(y);
    int xi = Cell(fx);
    int yi = Cell(fy);
    double dx = x - fx;
    double dy = y - fy;
    double u = Fade(dx);
    double v = Fade(dy);
    int aa = PERMUTATION[PERMUTATION[xi] + yi];
    int ab = PERMUTATION[PERMUTATION[xi] + yi + 1];
    int ba = PERMUTATION[PERMUTATION[xi + 1] + yi];
    int bb = PERMUTATION[PERMUTATION[xi + 1] + yi + 1];
    double bottom = Gradient(aa, dx, dy) + u * (Gradient(ba, dx - 1.0, dy) - Gradient(aa, dx, dy));
    double top = Gradient(ab, dx, dy - 1.0) + u * (Gradient(bb, dx - 1.0, dy - 1.0) - Gradient(ab, dx, dy - 1.0));
    double n = bottom + v * (top - bottom);
    // n lies within about [-1, 1]; lattice points give exactly the middle.
    return static_cast<float>(Mathf::Clamp(static_cast<float>(0.5 + 0.5 * n), 0.0f, 1.0f));
}

} // namespace engine
