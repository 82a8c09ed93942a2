/*
 * Pins down the behaviour of 4x4 matrices: storage order, inversion, building from translation,
 * rotation and scale, the two projections, look-at placement and point transforms. Results that
 * come out of floating-point chains go through a tolerance check on elements or vectors, while
 * stored fields and fallback results are compared with EXPECT_EQ. The tests share no mutable
 * state, so they can run in any order. Angles are given in degrees, and view space looks down
 * negative z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssertions.h"
#include "engine/math/Matrix4x4.h"

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Stops at the first element, scanning row by row, whose absolute difference exceeds the
// tolerance, and names its position and both values. The tolerance is not scaled by element size.
testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tolerance)
                return testing::AssertionFailure() << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << b(r, c);
    return testing::AssertionSuccess();
}

// An invertible matrix without special structure: its determinant is 17.125 and its bottom row is
// (0, 0.25, -2, 1), so shortcuts that assume an affine matrix would give a wrong inverse.
Matrix4x4 Arbitrary() {
    Matrix4x4 m;
    // The flat index runs down the columns, so the first four values are column 0, not row 0:
    // element (1, 0) is 0.5 and element (0, 1) is 3.
    const float values[16] = {2, 0.5f, -1, 0, 3, 1, 0, 0.25f, 0, 4, 1, -2, 1, -3, 2, 1};
    for (int i = 0; i < 16; ++i) m[i] = values[i];
    return m;
}

} // namespace

TEST(Matrix4x4Layout, FieldsAreRowColumnStoredByColumn) {
    Matrix4x4 m = Matrix4x4::identity;
    m(0, 3) = 7;
    m(2, 1) = 5;
    EXPECT_EQ(m.m03, 7.0f);
    EXPECT_EQ(m.m21, 5.0f);
    // Flat index is column * 4 + row: (0, 3) gives 12 and (2, 1) gives 6.
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[6], 5.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 0, 0, 1));
    EXPECT_EQ(m.GetRow(2), Vector4(0, 5, 1, 0));
    m.SetRow(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.m12, 3.0f);
    m.SetColumn(0, Vector4(9, 8, 7, 6));
    EXPECT_EQ(m.m30, 6.0f);
    EXPECT_EQ(m.m10, 8.0f);
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
    EXPECT_THROW(m.GetColumn(-1), std::out_of_range);
    EXPECT_THROW(m.SetRow(4, Vector4()), std::out_of_range);
    // The two mirrored elements differ (0.5 and 3), so a transpose that changed nothing would fail
    // here.
    EXPECT_EQ(Arbitrary().Transpose()(1, 0), Arbitrary()(0, 1));
}

TEST(Matrix4x4Inverse, TimesTheMatrixIsIdentity) {
    const Matrix4x4 cases[] = {
        Matrix4x4::identity,
        Matrix4x4::TRS(Vector3(1, -2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 0.5f, 3)),
        Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 1000),
        Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 100),
        Arbitrary(),
    };
    for (const auto& m : cases) {
        Matrix4x4 inverse = m.Inverse();
        // Both orders are checked, with a looser tolerance because the errors of inverting and
        // multiplying add up.
        EXPECT_TRUE(NearMatrix(inverse * m, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(NearMatrix(m * inverse, Matrix4x4::identity, 1e-3f));
        EXPECT_NEAR(m.Determinant() * inverse.Determinant(), 1.0f, 1e-3f);
    }
    // Flattening y makes the determinant 1 * 0 * 1 = 0. Inverse answers with the zero matrix
    // rather than dividing by it.
    Matrix4x4 singular = Matrix4x4::Scale(Vector3(1, 0, 1));
    EXPECT_EQ(singular.Determinant(), 0.0f);
    EXPECT_EQ(singular.Inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4Trs, MatchesComposingTranslateRotateScale) {
    Vector3 t(1, 2, 3);
    Quaternion r = Quaternion::Euler(30, 60, 90);
    Vector3 s(2, 3, 4);
    Matrix4x4 trs = Matrix4x4::TRS(t, r, s);
    // The rightmost factor acts first: scale, then rotate, then translate.
    EXPECT_TRUE(NearMatrix(trs, Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s)));
    Vector3 p(-1, 0.5f, 2);
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(trs.MultiplyPoint(p), trs.MultiplyPoint3x4(p)));
    // MultiplyVector leaves the translation out, so the expected value is the same as for the
    // point but without t.
    EXPECT_TRUE(Near(trs.MultiplyVector(p), r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(trs.GetPosition(), t));
    EXPECT_TRUE(Near(trs.LossyScale(), s));
    EXPECT_TRUE(SameRotation(trs.Rotation(), r));
    // A rotation has determinant 1, so only the scale counts: 2 * 3 * 4 = 24.
    EXPECT_NEAR(trs.Determinant(), 24.0f, 1e-3f);
    EXPECT_TRUE(Matrix4x4::TRS(Vector3::zero, Quaternion::identity, Vector3::one).IsIdentity());
}

TEST(Matrix4x4Projection, PerspectiveMapsNearAndFarCorners) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 50;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the view height at distance 1, about 0.577 for 60 degrees. Multiplying by a distance
    // gives the frustum's top edge there, and by the aspect its right edge.
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // The clip values are those after the divide by w. The last case takes its expected z from the
    // matrix itself, so it only tests x and y.
    struct Case {
        Vector3 view, clip;
    } cases[] = {
        {{0, 0, -zNear}, {0, 0, -1}},
        {{0, 0, -zFar}, {0, 0, 1}},
        {{halfHeight * aspect * zNear, halfHeight * zNear, -zNear}, {1, 1, -1}},
        {{-halfHeight * aspect * zFar, -halfHeight * zFar, -zFar}, {-1, -1, 1}},
        {{halfHeight * aspect * 5, -halfHeight * 5, -5}, {1, -1, p.MultiplyPoint(Vector3(0, 0, -5)).z}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.view));
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.clip));
    }
    // Depth grows from near to far, and w carries the distance.
    EXPECT_LT(p.MultiplyPoint(Vector3(0, 0, -1)).z, p.MultiplyPoint(Vector3(0, 0, -2)).z);
    // Multiplying a Vector4 skips the divide, which exposes w as the negated view z: 5 for a point
    // at z -5.
    EXPECT_TRUE(Near(p * Vector4(0, 0, -5, 1), Vector4(0, 0, p.m22 * -5 + p.m23, 5)));
}

TEST(Matrix4x4Projection, OrthoMapsTheBoxOntoTheCube) {
    // The third case is the middle of the box: x (-4 + 6) / 2 = 1, y (-2 + 3) / 2 = 0.5, z -(0.5 +
    // 20) / 2 = -10.25.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -2, 3, 0.5f, 20);
    struct Case {
        Vector3 view, clip;
    } cases[] = {
        {{-4, -2, -0.5f}, {-1, -1, -1}},
        {{6, 3, -20}, {1, 1, 1}},
        {{1, 0.5f, -10.25f}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.view));
        EXPECT_TRUE(Near(o.MultiplyPoint(c.view), c.clip));
        // An orthographic matrix keeps w at 1, so leaving out the divide changes nothing.
        EXPECT_TRUE(Near(o.MultiplyPoint3x4(c.view), c.clip));
    }
}

TEST(Matrix4x4LookAt, PlacesAnObjectFacingTheTarget) {
    // The offset is (3, 0, -4), of length 5, so the local point (0, 0, 5) must land on the target.
    // It is horizontal, which is why up stays exactly up.
    Vector3 from(1, 2, 3), to(4, 2, -1);
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::zero), from));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(0, 0, 5)), to));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
}

TEST(Matrix4x4MultiplyPoint, DividesByW) {
    Matrix4x4 m = Matrix4x4::identity;
    m.m33 = 2;
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(2, 4, 6)), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(2, 4, 6)), Vector3(2, 4, 6)));
    // With w at 0 there is nothing to divide by, and the point comes back undivided.
    m.m33 = 0;
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(2, 4, 6)), Vector3(2, 4, 6)));
}
