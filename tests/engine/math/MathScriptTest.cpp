// The math value types and helpers as scripts see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/MathClasses.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using engine::Vector3;

// The script helpers come from the second base, while gtest needs the first to manage the fixture.
// It builds a new fixture object for each TEST_F.
class MathScriptTest : public ::testing::Test, public scripttest::ScriptClassTest {
protected:
    // Hands over the function that registers the math classes, so the scripts below can name
    // Vector3, Mathf and the others.
    MathScriptTest() : ScriptClassTest(&engine::AddMathClasses) {}
    // Static because gtest calls it once before the first test of the suite, not once per test.
    static void SetUpTestSuite() { engine::Log::SetConsoleEcho(false); }
};

TEST_F(MathScriptTest, ValuesCrossAsCopies) {
    // Plain Lua assignment shares an object, so a copy has to come from the binding: on reading a
    // field, on writing one, on reading a constant, or through the copy constructor. A script that
    // wants to change b.center.x must therefore change a copy and assign it back. The Ray check
    // also relies on normalisation: direction (0, 0, 5) reads back with z = 1, and setting the
    // copy's z to 7 does not alter that.
    Exec(R"(
        local b = Bounds(Vector3(0, 0, 0), Vector3(2, 2, 2))
        local c = b.center
        c.x = 9
        assert(b.center.x == 0, "a field read is a copy")
        b.center = c
        assert(b.center.x == 9)
        c.x = 5
        assert(b.center.x == 9, "a field write stores a copy")

        local z = Vector3.zero
        z.x = 1
        assert(Vector3.zero.x == 0, "each read of a constant is a fresh copy")

        local r = Ray(Vector3(0, 0, 0), Vector3(0, 0, 5))
        local d = r.direction
        d.z = 7
        assert(r.direction.z == 1)

        local v = Vector3(1, 2, 3)
        local w = Vector3(v)
        w.x = 9
        assert(v.x == 1, "the copy constructor makes a new value")
    )");
    // Fatal on failure, because the next two steps need the global to exist.
    ASSERT_TRUE(lua.SetGlobal("kept", Vector3(1, 2, 3)));
    // Here the script changes the object held by the global itself, not a field's copy, so the
    // change lasts.
    Exec("kept.x = 4");
    // If the global cannot be read as a Vector3, value_or supplies a default one and the check
    // fails without touching an empty optional.
    EXPECT_EQ(lua.GetGlobal<Vector3>("kept").value_or(Vector3()).x, 4.0f);
}

TEST_F(MathScriptTest, OperatorsWorkOnEveryValueType) {
    // Each string is evaluated as a Lua boolean. Vector3 equality is tolerant: a difference of
    // 0.000001 passes and 0.1 does not. An integer vector times 3 stays integer, but times 1.5 it
    // becomes a Vector2. Colour sums are not clamped, so red plus green has alpha 2. Indexing
    // starts at 0, unlike Lua tables. The Color index is compared with .a and not with 0.4,
    // because a single-precision channel widened to a Lua double does not equal the literal.
    const std::vector<std::string> truths = {
        "Vector2(1, 2) + Vector2(3, 4) == Vector2(4, 6)",
        "Vector2(1, 2) * Vector2(3, 4) == Vector2(3, 8)",
        "Vector2(4, 6) / 2 == Vector2(2, 3)",
        "-Vector3(1, 2, 3) == Vector3(-1, -2, -3)",
        "Vector3(1, 2, 3) - Vector3(1, 1, 1) == Vector3(0, 1, 2)",
        "2 * Vector3(1, 2, 3) == Vector3(2, 4, 6) and Vector3(1, 2, 3) * 2 == Vector3(2, 4, 6)",
        "Vector3(1, 0, 0) == Vector3(1.000001, 0, 0)",
        "Vector3(1, 0, 0) ~= Vector3(1.1, 0, 0)",
        "Vector4(1, 2, 3, 4) / 2 == Vector4(0.5, 1, 1.5, 2)",
        "Vector2Int(1, 2) * 3 == Vector2Int(3, 6)",
        "Vector2Int(1, 2) * 1.5 == Vector2(1.5, 3)",
        "-Vector3Int(1, 2, 3) == Vector3Int(-1, -2, -3)",
        "Quaternion.identity * Vector3(1, 2, 3) == Vector3(1, 2, 3)",
        "Quaternion.Euler(0, 90, 0) * Quaternion.Euler(0, 90, 0) == Quaternion.Euler(0, 180, 0)",
        "Color.red + Color.green == Color(1, 1, 0, 2)",
        "Color.white * 0.5 == Color(0.5, 0.5, 0.5, 0.5)",
        "Color.white * Color.red == Color.red",
        "Color32(255, 0, 0, 255) == Color32(Color.red)",
        "Matrix4x4.identity * Matrix4x4.identity == Matrix4x4.identity",
        "Matrix4x4.Translate(Vector3(1, 2, 3)) * Vector4(0, 0, 0, 1) == Vector4(1, 2, 3, 1)",
        "Rect(0, 0, 2, 2) == Rect(0, 0, 2, 2) and Rect(0, 0, 2, 2) ~= Rect(0, 0, 2, 3)",
        "Keyframe(1, 2) == Keyframe(1, 2, 0, 0)",
        "tostring(Vector2(1.5, -2)) == '(1.50, -2.00)'",
        "tostring(Vector3(1, 2, 3)) == '(1.00, 2.00, 3.00)'",
        "tostring(Vector3Int(1, 2, 3)) == '(1, 2, 3)'",
        "tostring(Color.red) == 'RGBA(1.000, 0.000, 0.000, 1.000)'",
        "tostring(Color32(1, 2, 3, 4)) == 'RGBA(1, 2, 3, 4)'",
        "tostring(Rect(1, 2, 3, 4)) == '(x:1.00, y:2.00, width:3.00, height:4.00)'",
        "tostring(Quaternion.identity) == '(0.00000, 0.00000, 0.00000, 1.00000)'",
        "Vector3(1, 2, 3)[2] == 3 and Color(0.1, 0.2, 0.3, 0.4)[3] == Color(0.1, 0.2, 0.3, 0.4).a",
    };
    // The expression is attached to the failure, since the loop would otherwise not say which one
    // was false.
    for (const std::string& expression : truths) EXPECT_TRUE(Eval<bool>(expression)) << expression;
    // Misuse has to raise a Lua error rather than return nil or a wrapped number: index 3 is one
    // past z, and 300 must not turn into the byte 44.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {"return Vector3(1, 2, 3)[3]", "Invalid Vector3 index!"},
        {"return Vector3(1, 2, 3) + 1", "Vector3"},
        {"return Color32(300, 0, 0, 0)", "out of range"},
    };
    for (const auto& [code, message] : errors) {
        std::string error = ExecFails(code);
        // Only a fragment has to match, so position prefixes and the wording around it are free to
        // differ.
        EXPECT_NE(error.find(message), std::string::npos) << code << ": " << error;
    }
}

TEST_F(MathScriptTest, VectorPropertiesAndStatics) {
    // Covers the difference between methods that return a new value and those that edit in place:
    // normalized leaves v alone, while Normalize, Set and Clamp change their receiver. The lengths
    // use 3-4-5 triangles so that exact comparison with 5 and 25 is possible. SmoothDamp returns
    // the position and the new velocity as two results, and the second has to be passed back in on
    // the next step. Converting a Vector2 to a Vector3 sets z to 0, and the other way drops z.
    // Clamp works per axis, taking (5, -5, 0) to (3, 0, 0).
    Exec(R"(
        local v = Vector3(3, 0, 4)
        assert(v.magnitude == 5 and v.sqrMagnitude == 25)
        assert(v.normalized == Vector3(0.6, 0, 0.8))
        v:Normalize()
        assert(v == Vector3(0.6, 0, 0.8))
        v:Set(1, 2, 3)
        assert(v.y == 2)
        v[1] = 7
        assert(v.y == 7)
        assert(Vector3.Dot(Vector3.right, Vector3.up) == 0)
        assert(Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward)
        assert(Vector3.Distance(Vector3.zero, Vector3(0, 3, 4)) == 5)
        assert(Vector3.Lerp(Vector3.zero, Vector3.one, 2) == Vector3.one)
        assert(Vector3.LerpUnclamped(Vector3.zero, Vector3.one, 2) == Vector3(2, 2, 2))
        assert(Vector3.MoveTowards(Vector3.zero, Vector3(10, 0, 0), 3) == Vector3(3, 0, 0))
        assert(math.abs(Vector3.Angle(Vector3.right, Vector3.up) - 90) < 1e-4)
        assert(Vector3.Scale(Vector3(1, 2, 3), Vector3(2, 2, 2)) == Vector3(2, 4, 6))
        assert(Vector3.Min(Vector3(1, 5, 3), Vector3(2, 2, 2)) == Vector3(1, 2, 2))
        assert(Vector3.Max(Vector3(1, 5, 3), Vector3(2, 2, 2)) == Vector3(2, 5, 3))
        assert(Vector3.ClampMagnitude(Vector3(10, 0, 0), 2) == Vector3(2, 0, 0))
        assert(Vector3.back == Vector3(0, 0, -1) and Vector3.down == -Vector3.up and Vector3.left == -Vector3.right)
        assert(Vector3(Vector2(1, 2)) == Vector3(1, 2, 0) and Vector2(Vector3(1, 2, 3)) == Vector2(1, 2))
        local at, velocity = Vector3.SmoothDamp(Vector3.zero, Vector3(1, 0, 0), Vector3.zero, 0.1, 100, 0.02)
        assert(at.x > 0 and at.x < 1 and velocity.x > 0)
        assert(Vector2.Perpendicular(Vector2(1, 0)) == Vector2(0, 1))
        assert(Vector2Int.RoundToInt(Vector2(1.6, -1.6)) == Vector2Int(2, -2))
        assert(Vector2Int(3, 4).magnitude == 5 and Vector2Int(3, 4).sqrMagnitude == 25)
        local cell = Vector3Int(5, -5, 0)
        cell:Clamp(Vector3Int(0, 0, 0), Vector3Int(3, 3, 3))
        assert(cell == Vector3Int(3, 0, 0))
    )");
}

// The angle and length statics Vector2 and Vector3 share, on both.
TEST_F(MathScriptTest, Vector2AndVector3ShareTheirAngleAndLengthStatics) {
    // One loop body runs against both classes through V, with x, y and far built in the matching
    // type. Reflecting (1, 1) off the normal (0, -1) has a dot product of -1, so twice the normal
    // is added and the result is (1, -1). ClampMagnitude shortens 10 to 2 but leaves a length of 1
    // alone. A zero time step has to return position and velocity unchanged. The sign of a 3D
    // angle depends on the axis: right to up is -90 about back.
    Exec(R"(
        for _, case in ipairs({
            {V = Vector2, x = Vector2(1, 0), y = Vector2(0, 1), far = Vector2(10, 0)},
            {V = Vector3, x = Vector3(1, 0, 0), y = Vector3(0, 1, 0), far = Vector3(10, 0, 0)},
        }) do
            local V, x, y = case.V, case.x, case.y
            assert(V.SqrMagnitude(case.far) == 100)
            assert(math.abs(V.Angle(x, y) - 90) < 1e-4)
            assert(V.ClampMagnitude(case.far, 2) == x * 2)
            assert(V.ClampMagnitude(x, 2) == x)
            assert(V.Reflect(x + y, y * -1) == x - y)
            assert(V.MoveTowards(V.zero, case.far, 3) == x * 3)
            local at, velocity = V.SmoothDamp(V.zero, x, V.zero, 0.1, 100, 0.02)
            assert(at.x > 0 and at.x < 1 and velocity.x > 0 and at.y == 0)
            local still, none = V.SmoothDamp(x, case.far, y, 0.1, 100, 0)
            assert(still == x and none == y, "no time passing moves nothing")
        end
        assert(math.abs(Vector2.SignedAngle(Vector2(1, 0), Vector2(0, 1)) - 90) < 1e-4)
        assert(math.abs(Vector3.SignedAngle(Vector3.right, Vector3.up, Vector3.back) + 90) < 1e-4)
    )");
}

TEST_F(MathScriptTest, RotationsMatricesAndShapes) {
    // TRS scales first and translates last, so the point (1, 0, 0) becomes (2, 0, 0) and then (3,
    // 2, 3), while MultiplyVector skips the translation. Flat indices run down columns: row 0,
    // column 3 is 0 + 3 * 4 = 12. A Rect excludes its far edge, so x = 10 is outside and touching
    // rectangles do not overlap. Setting xMin keeps xMax, leaving a width of 10 - 2 = 8. The box
    // ray starts at z = -5 and meets the face at -1 after 4. Ray2D normalises its direction, so
    // GetPoint(2) gives (0, 2), not (0, 6).
    Exec(R"(
        local q = Quaternion.Euler(0, 90, 0)
        assert(q * Vector3.forward == Vector3.right)
        assert(Quaternion.AngleAxis(90, Vector3.up) == q)
        assert(Quaternion.LookRotation(Vector3.right) == q)
        assert(Quaternion.LookRotation(Vector3.right, Vector3.up) == q)
        assert(math.abs(Quaternion.Angle(Quaternion.identity, q) - 90) < 1e-3)
        assert(math.abs(Quaternion.Slerp(Quaternion.identity, q, 0.5).eulerAngles.y - 45) < 1e-3)
        assert(Quaternion.Inverse(q) * q == Quaternion.identity)
        local angle, axis = q:ToAngleAxis()
        assert(math.abs(angle - 90) < 1e-3 and axis == Vector3.up)
        q.eulerAngles = Vector3(0, 0, 90)
        assert(q * Vector3.right == Vector3.up)

        local m = Matrix4x4.TRS(Vector3(1, 2, 3), Quaternion.identity, Vector3(2, 2, 2))
        assert(m:MultiplyPoint(Vector3(1, 0, 0)) == Vector3(3, 2, 3))
        assert(m:MultiplyVector(Vector3(1, 0, 0)) == Vector3(2, 0, 0))
        assert(m:GetPosition() == Vector3(1, 2, 3) and m.lossyScale == Vector3(2, 2, 2))
        assert(m * m.inverse == Matrix4x4.identity and m.determinant == 8)
        assert(m.m03 == 1 and m[12] == 1 and not m.isIdentity)

        local r = Rect(0, 0, 10, 5)
        assert(r:Contains(Vector2(1, 1)) and not r:Contains(Vector2(10, 1)))
        assert(r.center == Vector2(5, 2.5) and r.xMax == 10)
        r.xMin = 2
        assert(r.x == 2 and r.width == 8)
        assert(r:Overlaps(Rect(9, 4, 5, 5)) and not r:Overlaps(Rect(10, 0, 1, 1)))
        assert(Rect.MinMaxRect(1, 1, 3, 4) == Rect(1, 1, 2, 3))
        assert(RectInt(0, 0, 4, 4):Contains(Vector2Int(3, 3)))

        local b = Bounds(Vector3.zero, Vector3(2, 2, 2))
        local hit, distance = b:IntersectRay(Ray(Vector3(0, 0, -5), Vector3.forward))
        assert(hit and math.abs(distance - 4) < 1e-4)
        b:Encapsulate(Vector3(3, 0, 0))
        assert(b.max.x == 3 and b:Contains(Vector3(2.5, 0, 0)))
        local p = Plane(Vector3.up, Vector3.zero)
        local ahead, enter = p:Raycast(Ray(Vector3(0, 5, 0), Vector3.down))
        assert(ahead and enter == 5 and p:GetSide(Vector3(0, 1, 0)))
        assert(Ray2D(Vector2.zero, Vector2(0, 3)):GetPoint(2) == Vector2(0, 2))
    )");
}

TEST_F(MathScriptTest, ColoursMathfRandomAndCurves) {
    // The Lua number subtype matters here: Abs keeps an integer an integer, and Random.Range with
    // integers excludes its upper bound, while with floats it may return it. The random state is
    // saved after the first draw, so restoring it replays f and not first. A range of 5 to 5 gives
    // 5. Key indices start at 0, so the key added at 0.5 lands at 1. Unlike the vectors, a curve
    // is a shared object: adding a key through same also lengthens linear.
    Exec(R"(
        assert(Color.Lerp(Color.black, Color.white, 0.5) == Color(0.5, 0.5, 0.5, 1))
        assert(Color(Color32(255, 0, 0, 255)) == Color.red)
        assert(Color32(Color(1, 0.5, 0, 1)).g == 128)
        local h, s, v = Color.RGBToHSV(Color.red)
        assert(h == 0 and s == 1 and v == 1)
        assert(Color.HSVToRGB(0, 1, 1) == Color.red)
        assert(Color.yellow.grayscale > 0.8 and Color.clear.a == 0)
        local ok, parsed = ColorUtility.TryParseHtmlString("#00FF00")
        assert(ok and parsed == Color.green)
        assert(ColorUtility.ToHtmlStringRGB(Color.red) == "FF0000")

        assert(Mathf.PI > 3.14159 and math.abs(Mathf.Deg2Rad * 180 - Mathf.PI) < 1e-6 and Mathf.Infinity > 1e300)
        assert(Mathf.Epsilon > 0 and Mathf.Epsilon < 1e-44 and Mathf.Rad2Deg > 57)
        assert(math.type(Mathf.Abs(-2)) == "integer" and Mathf.Abs(-2.5) == 2.5)
        assert(Mathf.Clamp(5, 0, 3) == 3 and Mathf.Clamp01(1.5) == 1 and Mathf.Lerp(0, 10, 0.5) == 5)
        assert(Mathf.Min(3, 1) == 1 and Mathf.Max(1.5, 2.5) == 2.5 and Mathf.Min({4, 2, 8}) == 2)
        assert(Mathf.RoundToInt(2.5) == 2 and Mathf.FloorToInt(-0.5) == -1 and Mathf.Approximately(1, 1.0000001))
        assert(Mathf.DeltaAngle(350, 10) == 20 and Mathf.Repeat(5, 3) == 2 and Mathf.Log(8, 2) == 3)
        local value, speed = Mathf.SmoothDamp(0, 10, 0, 0.3, Mathf.Infinity, 0.02)
        assert(value > 0 and value < 10 and speed > 0)

        Random.InitState(42)
        local first = Random.Range(0, 10)
        local state = Random.state
        assert(math.type(first) == "integer" and first >= 0 and first < 10)
        local f = Random.Range(0.0, 1.0)
        assert(math.type(f) == "float" and f >= 0 and f <= 1)
        Random.state = state
        assert(Random.Range(0.0, 1.0) == f, "restoring the state repeats the sequence")
        assert(Random.Range(5, 5) == 5)
        local inside = Random.insideUnitCircle
        assert(inside.magnitude <= 1 and Random.value >= 0 and Random.value <= 1)
        assert(math.abs(Random.onUnitSphere.magnitude - 1) < 1e-4)

        local curve = AnimationCurve({Keyframe(0, 0), Keyframe(1, 10)})
        assert(curve.length == 2 and curve[1].value == 10)
        assert(curve:AddKey(0.5, 5) == 1 and curve.length == 3)
        assert(math.abs(curve:Evaluate(0.5) - 5) < 1e-4)
        curve.postWrapMode = WrapMode.Loop
        assert(curve.postWrapMode == WrapMode.Loop)
        local linear = AnimationCurve.Linear(0, 0, 2, 4)
        assert(math.abs(linear:Evaluate(1) - 2) < 1e-4)
        local keys = linear.keys
        assert(keys.Count == 2 and keys[1].time == 2)
        local same = linear
        same:AddKey(Keyframe(3, 0))
        assert(linear.length == 3, "a curve is shared, not copied")
    )");
}

// Scripts and tools can discover the bindings by iterating a class table, so names have to show up
// in pairs as well as answer a direct lookup.
TEST_F(MathScriptTest, EveryClassTableIsWalkableWithPairs) {
    ExpectEveryClassWalkable();
    // Keeps the walk above from passing on an empty or badly shortened list of classes.
    EXPECT_GE(ClassNames().size(), 20u);
    // Vector3.zero is a fresh copy on each read, yet its name must still be listed beside
    // functions such as Dot. Mathf and the WrapMode enumeration get the same check.
    Exec(R"(
        local seen = {}
        for k in pairs(Vector3) do seen[k] = true end
        assert(seen.Dot and seen.zero and seen.forward, "statics and constants are listed")
        for k in pairs(Mathf) do seen[k] = true end
        assert(seen.PI and seen.Clamp)
        for k in pairs(WrapMode) do seen[k] = true end
        assert(seen.PingPong)
    )");
}

} // namespace
