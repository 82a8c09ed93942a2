/*
 * Checks that OrthoNormalize turns two or three vectors into perpendicular unit vectors, working
 * in place on its arguments. The first vector keeps its direction, and later ones lose whatever
 * they share with those before, so argument order matters. Well-formed pairs run as a
 * parameterized suite with exact expectations, while degenerate pairs are mostly checked for unit
 * length and a zero dot product.
 */
#include <gtest/gtest.h>

#include "MathAssertions.h"
#include "engine/math/Vector3.h"

using namespace engine;
using mathtest::Near;

namespace {

struct OrthoCase {
    const char* name;
    Vector3 normal, tangent;
    Vector3 expectedNormal, expectedTangent;
};

// In the slanted case the tangent (0, 1, 0) loses its part along the normal, (0.5, 0.5, 0). What
// remains, (-0.5, 0.5, 0), is scaled to length 1.
const OrthoCase ORTHO_CASES[] = {
    {"already orthonormal", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {"long vectors", {0, 0, 5}, {3, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {"tangent leaning on the normal", {0, 1, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}},
    {"tangent against the normal", {0, 1, 0}, {0, -2, 3}, {0, 1, 0}, {0, 0, 1}},
    {"slanted", {1, 1, 0}, {0, 1, 0}, {0.70710678f, 0.70710678f, 0}, {-0.70710678f, 0.70710678f, 0}},
};

class OrthoNormalizePair : public testing::TestWithParam<OrthoCase> {};

} // namespace

TEST_P(OrthoNormalizePair, KeepsTheNormalsDirectionAndTheTangentsPlane) {
    const auto& c = GetParam();
    // The call overwrites both arguments, so it gets copies of the constant parameters.
    Vector3 n = c.normal;
    Vector3 t = c.tangent;
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, c.expectedNormal));
    EXPECT_TRUE(Near(t, c.expectedTangent));
    EXPECT_NEAR(Vector3::Dot(n, t), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrthoNormalizePair, testing::ValuesIn(ORTHO_CASES),
                         [](const testing::TestParamInfo<OrthoCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "long vectors" becomes "long_vectors". The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Such inputs leave the perpendicular direction open, so the loop checks properties instead of
// particular vectors.
TEST(OrthoNormalizeDegenerate, ParallelOrZeroInputsStillGiveAUnitPerpendicularPair) {
    struct Case {
        const char* name;
        Vector3 normal, tangent;
    };
    const Case cases[] = {
        {"tangent parallel", {0, 1, 0}, {0, 3, 0}},
        {"tangent opposite", {1, 0, 0}, {-1, 0, 0}},
        {"tangent zero", {0, 0, 1}, {0, 0, 0}},
        {"normal zero", {0, 0, 0}, {1, 0, 0}},
        {"both zero", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 n = c.normal;
        Vector3 t = c.tangent;
        Vector3::OrthoNormalize(n, t);
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(t.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(n, t), 0.0f, 1e-5f);
    }
    // Here the fallback is pinned: the normal becomes forward, and the tangent, already
    // perpendicular to it, is kept.
    Vector3 n;
    Vector3 t = Vector3::right;
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, Vector3::forward));
    EXPECT_TRUE(Near(t, Vector3::right));
}

TEST(OrthoNormalizeTriple, TheBinormalLosesItsPartsAlongTheOtherTwo) {
    Vector3 n(0, 0, 2);
    Vector3 t(1, 0, 1);
    // Removing the z part along n and then the x part along the finished t leaves (0, 1, 0).
    Vector3 b(1, 1, 1);
    Vector3::OrthoNormalize(n, t, b);
    EXPECT_TRUE(Near(n, Vector3::forward));
    EXPECT_TRUE(Near(t, Vector3::right));
    EXPECT_TRUE(Near(b, Vector3::up));

    // A binormal in the plane of the other two has nothing left: it becomes their cross product.
    Vector3 n2 = Vector3::right;
    Vector3 t2 = Vector3::up;
    // Taking off 2 along right and 3 along up leaves zero. The replacement is right cross up,
    // which is forward; the opposite order would give back.
    Vector3 b2(2, 3, 0);
    Vector3::OrthoNormalize(n2, t2, b2);
    EXPECT_TRUE(Near(b2, Vector3::forward));
}
