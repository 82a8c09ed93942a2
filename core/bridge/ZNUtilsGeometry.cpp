// 2D geometry, fast trigonometry, colour hue, the soft clamp, screen density and vector texts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "core/bridge/BridgeText.h"
#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Screen.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Screens of this dpi show one dp as exactly one pixel; DensityFactor measures other screens
// against it.
constexpr float DENSITY_BASE = 160.0f;
constexpr std::int32_t INVERSE_ROOT_MAGIC = 0x5F375A86;

// One entry per whole degree, 0 to 359. Rounding to five decimals cleans out floating-point noise:
// entry 180 is exactly 0 instead of about 1.2e-16, and entry 30 is exactly 0.5.
std::array<float, 360> MakeSinTable() {
    std::array<float, 360> table{};
    for (int k = 0; k < 360; ++k)
        table[static_cast<std::size_t>(k)] =
            static_cast<float>(std::round(std::sin(k * std::numbers::pi / 180.0) * 100000.0) / 100000.0);
    return table;
}

// The characters [start, start + length) of text, clipped to it: a text too short for its frame reads as
// empty pieces, not as a failure.
std::string Piece(const std::string& text, long long start, long long length) {
    // The arithmetic is signed because callers compute lengths such as n - i - 2, which go below
    // zero on short texts. Here they clamp to 0, where an unsigned type would wrap to a huge
    // length.
    const long long size = static_cast<long long>(text.size());
    start = std::clamp(start, 0LL, size);
    // This needs start clamped first: size - start is then at least 0, and std::clamp requires its
    // upper bound not to lie below its lower one.
    length = std::clamp(length, 0LL, size - start);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// A number as texts of vectors hold it; 0 when it does not read.
float Number(const std::string& text) {
    return static_cast<float>(BridgeText::ParseNumber(text).value_or(0.0));
}

// At 320 dpi the factor is 2 towards pixels and 0.5 towards dp. A dpi of 0 gives 1, so sizes pass
// through unchanged and the division towards dp cannot meet a zero.
float DensityFactor(bool toPixels) {
    const float dpi = engine::Screen::dpi();
    if (dpi == 0.0f) return 1.0f;
    return toPixels ? dpi / DENSITY_BASE : DENSITY_BASE / dpi;
}

} // namespace

// The table is built on the first call and kept for the rest of the run. C++ guarantees that this
// initialisation happens once, even when several threads arrive together.
const std::array<float, 360>& ZNUtils::s_sin_values() {
    static const std::array<float, 360> table = MakeSinTable();
    return table;
}

// ---- 2D geometry ----

bool ZNUtils::ClosestPointOnLine(const Vector2& linePt1, const Vector2& linePt2, const Vector2& point,
                                 Vector2& retPoint, float& d) {
    // In the segment's own frame it runs from the origin along +x to (e, 0).
    const float angle = CalcIncludedAngle(Vector2(1, 0), linePt2 - linePt1) * engine::Mathf::Deg2Rad;
    // Rotating by minus the angle lays the segment on the x axis. For a segment (0, 0) to (0, 10)
    // the angle is 90 degrees, so the point (3, 4) becomes (4, -3): 4 along the segment and 3
    // beside it.
    const float c = std::cos(angle), s = std::sin(angle);
    auto toLocal = [&](const Vector2& world) {
        const Vector2 v = world - linePt1;
        return Vector2(c * v.x + s * v.y, -s * v.x + c * v.y);
    };
    const Vector2 p = toLocal(point);
    const float e = toLocal(linePt2).x;
    // True means the foot of the perpendicular lies on the segment; in the example above retPoint
    // is (0, 4) and d is 3. The start itself (p.x of 0) is left out and the far end is included. A
    // zero-length segment has an e of 0 and so falls through to the end points.
    if (p.x > 0 && p.x <= e) {
        retPoint = linePt1 + Vector2(c * p.x, s * p.x);
        d = std::fabs(p.y);
        return true;
    }
    // Past the ends the nearer end point is the answer, with linePt2 winning a tie. Both out
    // values are filled here too, although the result is false.
    const float d1 = p.Magnitude();
    const float d2 = (p - Vector2(e, 0)).Magnitude();
    d = std::min(d1, d2);
    retPoint = d2 <= d1 ? linePt2 : linePt1;
    return false;
}

// Even-odd rule: each edge crossed to the left of the point flips the answer. For the square (0,
// 0) to (4, 4) and the point (2, 2), the edges at x = 0 and x = 4 both span the height, but only x
// = 0 lies to the left, so one flip leaves true.
bool ZNUtils::IsPointInPoly(const Vector2& testPoint, const std::vector<Vector2>& poly) {
    bool inside = false;
    const std::size_t n = poly.size();
    // j trails i by one, starting at the last vertex so that the closing edge is tested as well.
    // For an empty polygon n - 1 wraps around, but the loop body does not run and j is not used.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        // The strict comparison on both ends counts a vertex shared by two edges once when the
        // outline passes through its height. It also skips horizontal edges, so a.y - b.y below
        // cannot be 0.
        if ((a.y > testPoint.y) != (b.y > testPoint.y)) {
            const float x = a.x + (a.y - testPoint.y) * (b.x - a.x) / (a.y - b.y);
            if (testPoint.x > x) inside = !inside;
        }
    }
    return inside;
}

// The result is a signed number, not a yes or no: the cross product of the vectors from p to both
// ends. 0 means p is on the infinite line, even beyond the ends; with y upwards, positive means p
// is left of the way from start to end. For (0, 0) to (1, 0), the point (0, 1) gives 1.
float ZNUtils::IsPointOnLine(const Vector2& p, const Vector2& start, const Vector2& end) {
    return (start.x - p.x) * (end.y - p.y) - (start.y - p.y) * (end.x - p.x);
}

// Both lines are taken as infinite, so the crossing may lie outside the given points. (0, 0)-(2,
// 2) and (0, 2)-(2, 0) give a den of 8 and the point (1, 1). Parallel lines give a den of 0, and
// the float division then yields infinity or NaN, not an exception.
Vector2 ZNUtils::CalcLineIntersection(const Vector2& p1, const Vector2& p2, const Vector2& p3, const Vector2& p4) {
    const Vector2 d1 = p2 - p1;
    const Vector2 d2 = p4 - p3;
    const float den = d1.y * d2.x - d1.x * d2.y;
    const float x = (d1.x * d2.x * (p3.y - p1.y) + p1.x * d1.y * d2.x - p3.x * d1.x * d2.y) / den;
    const float y = (d1.y * d2.y * (p3.x - p1.x) + p1.y * d1.x * d2.y - p3.y * d1.y * d2.x) / -den;
    return Vector2(x, y);
}

void ZNUtils::OptimizePolygon(const std::vector<Vector2>& inpoints, std::optional<std::vector<Vector2>>& outpoints,
                              float optimization) {
    // The ring below takes the address of its first node, so it needs at least one point.
    if (inpoints.empty()) throw std::invalid_argument("OptimizePolygon: no points");
    std::vector<Vector2Node> nodes(inpoints.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].point = inpoints[i];
        // The modulo links the last node back to the first. The links are plain pointers into the
        // vector, so nodes must not grow or shrink after this.
        nodes[i].next = &nodes[(i + 1) % nodes.size()];
    }
    Vector2Node* const start = &nodes[0];
    Vector2Node* a = start;
    for (;;) {
        Vector2Node* b = a->next;
        Vector2Node* c = b->next;
        // This is twice the signed area of the triangle a, b, c, so optimization is in squared
        // length units. For (0, 0), (5, 0.1), (10, 0) it comes to 1, and a threshold of 2 drops
        // the middle point.
        const float cross = (a->point.x - b->point.x) * (c->point.y - b->point.y) -
                            (a->point.y - b->point.y) * (c->point.x - b->point.x);
        if (std::fabs(cross) < optimization) {
            // Unlinking b leaves a in place, so the next round measures a against the point that
            // follows.
            a->next = c;
            if (b == start || a == start) break;
        } else {
            a = b;
            if (a == start) break;
        }
    }
    std::vector<Vector2> out;
    // Collecting begins at a, which is still linked, because start itself may have been dropped
    // from the ring.
    const Vector2Node* p = a;
    do {
        out.push_back(p->point);
        p = p->next;
    } while (p != a);
    if (out.empty()) outpoints.reset();
    else outpoints = std::move(out);
}

// Degrees with a sign: positive when the turn from from to to is counter-clockwise with y upwards.
// (1, 0) to (0, 1) gives 90, the reverse gives -90. A cross product of 0 takes the negative
// branch, so opposite directions give -180.
float ZNUtils::CalcIncludedAngle(const Vector2& from, const Vector2& to) {
    const float angle = Vector2::Angle(from, to);
    const float crossZ = from.x * to.y - from.y * to.x;
    return crossZ > 0 ? angle : -angle;
}

// z is ignored: the angle is the one between the projections onto the xy plane.
float ZNUtils::CalcIncludedAngle(const Vector3& from, const Vector3& to) {
    return CalcIncludedAngle(Vector2(from.x, from.y), Vector2(to.x, to.y));
}

// ---- fast math and colour ----

float ZNUtils::HighPerformanceSin(float angle) {
    // NaN and infinity have no whole degree, and casting the NaN that fmod would give to an int is
    // undefined, so they leave here.
    if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
    // The remainder of the truncated angle, with its sign, without an int conversion that could overflow.
    const int k = static_cast<int>(std::fmod(std::trunc(static_cast<double>(angle)), 360.0));
    const std::array<float, 360>& table = s_sin_values();
    // k lies between -359 and 359 while the table starts at 0, so negative angles use sin(-x) =
    // -sin(x). -30.7 truncates to -30 and gives -0.5.
    return k >= 0 ? table[static_cast<std::size_t>(k)] : -table[static_cast<std::size_t>(-k)];
}

// The 90 degrees are added before the truncation, so fractions near 0 are not symmetric: 0.5 reads
// entry 90 and gives 1, while -0.5 reads entry 89 and gives 0.99985.
float ZNUtils::HighPerformanceCos(float angle) { return HighPerformanceSin(angle + 90.0f); }

// An approximation: it estimates 1 / sqrt(number) and multiplies by number. Do not use it where an
// exact root matters.
float ZNUtils::Sqrt(float number) {
    if (number == 0.0f) return 0.0f;
    // Shifting the float's bits right halves its exponent and the subtraction negates it, which
    // gives a rough inverse root. This depends on the 32-bit IEEE float layout.
    const std::int32_t bits = INVERSE_ROOT_MAGIC - (std::bit_cast<std::int32_t>(number) >> 1);
    float y = std::bit_cast<float>(bits);
    // One Newton step sharpens the guess. For number 4 the exact y of 0.5 makes the bracket 1 and
    // stays put, and 4 * 0.5 gives 2.
    y = y * (1.5f - 0.5f * number * y * y);
    return number * y;
}

engine::Color ZNUtils::Hue2RGB(int hue, float alpha) {
    // Negative hues are mirrored, not wrapped: -90 reads as 90, not 270. Widening first keeps the
    // absolute value of the smallest int in range.
    const long long h = std::llabs(static_cast<long long>(hue)) % 360;
    const long long sector = h / 60;
    // Within a 60 degree sector f rises from 0 towards 1 and q falls from 1. Hue 90 is sector 1
    // with both at 0.5, which gives (0.5, 1, 0).
    const float f = static_cast<float>(h - 60 * sector) / 60.0f;
    const float q = 1.0f - f;
    switch (sector) {
    case 0: return engine::Color(1, f, 0, alpha);
    case 1: return engine::Color(q, 1, 0, alpha);
    case 2: return engine::Color(0, 1, f, alpha);
    case 3: return engine::Color(0, q, 1, alpha);
    case 4: return engine::Color(f, 0, 1, alpha);
    default: return engine::Color(1, 0, q, alpha);
    }
}

// The inverse of Hue2RGB for full colours; alpha plays no part. The strongest channel picks the
// base angle and the other two shift it by up to 60 degrees.
float ZNUtils::RGB2Hue(const engine::Color& color) {
    const float r = color.r, g = color.g, b = color.b;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    if (max == r) {
        // Greys have equal channels, so they end up in this branch and answer 0 before any
        // division by max - min.
        if (g >= b) return max == min ? 0.0f : 60.0f * (g - b) / (max - min);
        // With more blue than green the shift is negative, and 360 brings it back into range: (1,
        // 0, 0.5) gives -30 + 360 = 330.
        return 60.0f * (g - b) / (max - min) + 360.0f;
    }
    if (max == g) return 60.0f * (b - r) / (max - min) + 120.0f;
    return 60.0f * (r - g) / (max - min) + 240.0f;
}

// Past a limit the value gives way along a quarter sine wave instead of stopping dead. With limits
// 0 and 100, bufferFactor 0.2 and damping 1, 120 overshoots by 20, so t is 0.2 and the result
// about 106.2; from 200 upwards it stays at 120.
float ZNUtils::Clamp(float value, float min, float max, float bufferFactor, float damping) {
    float c = value;
    if (c < min) c = min;
    else if (c > max) c = max;
    const float overshoot = std::fabs(value - c);
    if (overshoot <= 0.001f) return c;
    const float range = std::fabs(max - min);
    const float ratio = overshoot / range / damping;
    // Capping t at 1 holds the sine at its peak; beyond that it would fall and pull the value
    // back. With min equal to max and a positive damping the ratio is infinite, t is 1 and the
    // offset 0.
    const float t = 1.0f < ratio ? 1.0f : ratio;
    const float offset = std::fabs(bufferFactor) * range * std::sin(t * engine::Mathf::PI / 2.0f);
    return value > c ? c + offset : c - offset;
}

// ---- screen density ----

float ZNUtils::Dp2Pixel(float dp) { return dp * DensityFactor(true); }
Vector2 ZNUtils::Dp2Pixel(const Vector2& dp) { return dp * DensityFactor(true); }
// z is scaled along with x and y.
Vector3 ZNUtils::Dp2Pixel(const Vector3& dp) { return dp * DensityFactor(true); }
float ZNUtils::Pixel2Dp(float pixel) { return pixel * DensityFactor(false); }
Vector2 ZNUtils::Pixel2Dp(const Vector2& pixel) { return pixel * DensityFactor(false); }
Vector3 ZNUtils::Pixel2Dp(const Vector3& pixel) { return pixel * DensityFactor(false); }

// ---- vector texts ----

Vector2 ZNUtils::ParsePositionString(const std::string& text) {
    const std::size_t comma = text.find(',');
    // A text without a usable comma reads as (0, 0) here, whereas ParseVector2String throws.
    if (comma == std::string::npos || comma == 0) return Vector2(0, 0);
    const long long i = static_cast<long long>(comma);
    const long long n = static_cast<long long>(text.size());
    // Expects brackets and no space after the comma. In "(3,4)" the comma is at 2 and n is 5, so
    // the pieces are one character from 1 and one from 3; the brackets are cut by position, not
    // checked.
    return Vector2(Number(Piece(text, 1, i - 1)), Number(Piece(text, i + 1, n - i - 2)));
}

Vector2 ZNUtils::ParseVector2String(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) throw std::invalid_argument("ParseVector2String: no comma in \"" + text + "\"");
    const long long i = static_cast<long long>(comma);
    const long long n = static_cast<long long>(text.size());
    // One character after the comma is skipped as the space: "(3, 4)" reads its second number at
    // 4. Text without that space would lose the first digit of y, so the two formats need their
    // own parsers.
    return Vector2(Number(Piece(text, 1, i - 1)), Number(Piece(text, i + 2, n - i - 3)));
}

Vector3 ZNUtils::ParseVector3String(const std::string& text) {
    const std::size_t first = text.find(',');
    // The second search is skipped when the first fails, because npos + 1 wraps to 0 and would
    // start again at the front.
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        throw std::invalid_argument("ParseVector3String: \"" + text + "\" lacks its two commas");
    const long long i = static_cast<long long>(first), j = static_cast<long long>(second);
    const long long n = static_cast<long long>(text.size());
    // In "(1, 2, 3)" the commas are at 2 and 5 and n is 9, so the pieces are one character each,
    // from 1, 4 and 7.
    return Vector3(Number(Piece(text, 1, i - 1)), Number(Piece(text, i + 2, j - i - 2)),
                   Number(Piece(text, j + 2, n - j - 3)));
}

// ---- scripts ----

void ZNUtils::BindGeometry(engine::lua::ClassBuilder<ZNUtils>& c) {
    using engine::lua::Overload;
    c.Static("ClosestPointOnLine", &ZNUtils::ClosestPointOnLine);
    // A missing polygon is the caller's mistake, not an empty one.
    c.Static("IsPointInPoly", [](const Vector2& testPoint, std::optional<std::vector<Vector2>> poly) {
        if (!poly) throw std::invalid_argument("IsPointInPoly: no polygon");
        return IsPointInPoly(testPoint, *poly);
    });
    // Scripts get the signed number too, and Lua counts 0 as true, so they must compare it instead
    // of testing it directly.
    c.Static("IsPointOnLine", &ZNUtils::IsPointOnLine);
    c.Static("CalcLineIntersection", &ZNUtils::CalcLineIntersection);
    c.Static("OptimizePolygon", &ZNUtils::OptimizePolygon);
    // The address of an overloaded function is ambiguous on its own, so Overload names the
    // signature that is meant.
    c.Static("CalcIncludedAngle", Overload<float(const Vector2&, const Vector2&)>(&ZNUtils::CalcIncludedAngle));
    c.Static("CalcIncludedAngle", Overload<float(const Vector3&, const Vector3&)>(&ZNUtils::CalcIncludedAngle));

    c.Static("HighPerformanceSin", &ZNUtils::HighPerformanceSin);
    c.Static("HighPerformanceCos", &ZNUtils::HighPerformanceCos);
    c.Static("Sqrt", &ZNUtils::Sqrt);
    c.Static("Hue2RGB", &ZNUtils::Hue2RGB);
    c.Static("RGB2Hue", &ZNUtils::RGB2Hue);
    c.Static("Clamp", &ZNUtils::Clamp);

    c.Static("Dp2Pixel", Overload<float(float)>(&ZNUtils::Dp2Pixel));
    c.Static("Dp2Pixel", Overload<Vector2(const Vector2&)>(&ZNUtils::Dp2Pixel));
    c.Static("Dp2Pixel", Overload<Vector3(const Vector3&)>(&ZNUtils::Dp2Pixel));
    c.Static("Pixel2Dp", Overload<float(float)>(&ZNUtils::Pixel2Dp));
    c.Static("Pixel2Dp", Overload<Vector2(const Vector2&)>(&ZNUtils::Pixel2Dp));
    c.Static("Pixel2Dp", Overload<Vector3(const Vector3&)>(&ZNUtils::Pixel2Dp));

    c.Static("ParsePositionString", &ZNUtils::ParsePositionString);
    c.Static("ParseVector2String", &ZNUtils::ParseVector2String);
    c.Static("ParseVector3String", &ZNUtils::ParseVector3String);
}
