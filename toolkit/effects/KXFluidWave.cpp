/*
 * Simulates a liquid surface as a closed mesh: rings of vertices around a centre, a flat bottom
 * and a side wall. Start casts rays outward to find the container's walls, then builds the
 * buffers, triangles and neighbour table once. Each Update recomputes the surface heights from the
 * base height plus the sum of the live waves, ages the waves, and refreshes normals and bounds.
 * Waves come from callers or from a touch, in local x and z. A base height change only sets a
 * flag, and the next Update casts the rays again.
 */
#include "toolkit/effects/KXFluidWave.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/effects/KXSurfaceKernels.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Not two pi: the last wall ray stops a little short of the first.
constexpr float FULL_TURN = 6.28f;

} // namespace

// The height decides where the wall rays run, so a change moves x and z of the surface vertices as
// well as y. The flag lets several changes within one frame cost a single rebuild.
void KXFluidWave::SetBaseHeight(float value) {
    mBaseHeight = value;
    mBaseHeightDirty = true;
}

// Null until Start has made the renderer. The setters below store their value first, so one set
// early is still applied when Start creates the material.
std::shared_ptr<engine::Material> KXFluidWave::SurfaceMaterial() const {
    engine::MeshRenderer* renderer = mMeshRender.Get();
    return renderer ? renderer->sharedMaterial() : nullptr;
}

void KXFluidWave::SetColor(const engine::Color& value) {
    mColor = value;
    if (auto material = SurfaceMaterial()) material->SetColor(value);
}

void KXFluidWave::SetSmoothValue(float value) {
    mSmoothValue = value;
    if (auto material = SurfaceMaterial()) material->SetFloat(SMOOTH, value);
}

void KXFluidWave::AddWaveInLocalPosition(const Vector2& pos) {
    AddWaveInLocalPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping, DestoryDelay);
}

void KXFluidWave::AddWaveInLocalPosition(const Vector2& pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping, float destoryDelay) {
    // At the limit the new wave is dropped without notice and the running ones go on. A wave
    // counts until Update erases it, even after it has faded to nothing.
    if (static_cast<int>(mWaves.size()) >= MaxWaveCount) return;
    KXWaveInfo w;
    w.Time = 0;
    w.MoveSpeed = moveSpeed;
    w.MaxRange = maxRange;
    w.Frequency = frequency;
    w.Duration = duration;
    w.Damping = damping;
    w.DestoryDamping = destoryDamping;
    w.DestoryDelay = destoryDelay;
    w.Position = pos;
    mWaves.push_back(w);
}

void KXFluidWave::AddWaveInWorldPosition(const Vector3& pos) {
    AddWaveInWorldPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping, DestoryDelay);
}

void KXFluidWave::AddWaveInWorldPosition(const Vector3& pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping, float destoryDelay) {
    // The height of the world point is discarded: a wave is placed by local x and z alone.
    const Vector3 local = transform()->InverseTransformPoint(pos);
    AddWaveInLocalPosition(Vector2(local.x, local.z), moveSpeed, maxRange, frequency, damping, duration, destoryDamping,
                           destoryDelay);
}

// Height offset of one wave at a point, from a local time that starts when the front arrives. With
// Time 3, MoveSpeed 2 and distance 4, t = 3 - 4 / 2 = 1. With MaxRange 1 and Damping 0.1 the
// amplitude is 1 - 0.4 = 0.6, and the result is 0.6 * sin(Frequency).
float KXFluidWave::CalcWaveDepth(const KXWaveInfo& w, const Vector2& point) {
    const float d = (point - w.Position).Magnitude();
    float t = w.Time - d / w.MoveSpeed;
    // Written as a negated test so that NaN is caught too: zero speed at zero distance is 0 / 0.
    // At t = 0 the sine is 0, so the point stays still.
    if (!(t > 0)) t = 0; // before the front arrives (and for a front that cannot move)
    float amplitude = w.MaxRange;
    // The fade runs on the local time, so it spreads outward like the front did. MaxRange 1,
    // Duration 2, DestoryDamping 0.25 and t = 3 leave 0.75. A negative Duration means no fade with
    // time.
    if (w.Duration >= 0 && t > w.Duration) amplitude = w.MaxRange - (t - w.Duration) * w.DestoryDamping;
    // Clamped before the sine: a negative amplitude would turn the wave upside down and let it
    // grow again.
    amplitude = std::max(0.0f, amplitude - d * w.Damping);
    return amplitude * std::sin(t * w.Frequency);
}

void KXFluidWave::OnPress(bool isPressed) {
    if (!isPressed || engine::Input::touchCount() == 0) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    // The ray reports a single hit, so the press counts only when that hit is on this object;
    // something else hit instead means no wave.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::GetTouch(0).position), hit)) return;
    engine::Collider* collider = hit.collider.Get();
    if (!collider || collider->gameObject() != gameObject()) return;
    AddWaveInWorldPosition(hit.point);
    OnTouch.Invoke(this);
}

// Finds one wall point per direction around s and leaves them, in local coordinates, in mRayTests,
// overwriting the previous set. The rays run in world space, so MaxRadius is a world length; a ray
// that hits nothing ends at that distance. The targets circle the local y axis, which suits the
// callers because they pass points on it.
void KXFluidWave::CalcEdgeRayTests(const Vector3& s) {
    const engine::Transform* t = transform();
    const Vector3 origin = t->TransformPoint(s);
    for (int j = 0; j < Precision; ++j) {
        const float a = j * FULL_TURN / Precision;
        const Vector3 target = t->TransformPoint(Vector3(std::cos(a), s.y, std::sin(a)));
        const Vector3 direction = (target - origin).Normalized();
        engine::RaycastHit hit;
        const Vector3 wall = engine::Physics::Raycast(origin, direction, hit, MaxRadius, EdgeLayerMask.value)
                                 ? hit.point
                                 : origin + direction * MaxRadius;
        mRayTests[static_cast<std::size_t>(j)] = t->InverseTransformPoint(wall);
    }
}

void KXFluidWave::UpdateHeight() {
    const Vector3 centre(0, mBaseHeight, 0);
    CalcEdgeRayTests(centre);
    mVertices[0] = centre;
    // Vertex 0 is the centre, and ring r starts at 1 + (r - 1) * Precision. Rings are spaced
    // evenly along each ray: with 4 rings the first lies a quarter of the way out and the last on
    // the wall.
    for (int r = 1; r <= PrecisionCircle; ++r)
        for (int j = 0; j < Precision; ++j)
            mVertices[static_cast<std::size_t>(1 + (r - 1) * Precision + j)] =
                Vector3::Lerp(centre, mRayTests[static_cast<std::size_t>(j)], static_cast<float>(r) / PrecisionCircle);
    mBaseHeightDirty = false;

    engine::BoxCollider* box = mCollider.Get();
    if (!box) {
        box = gameObject()->GetComponent<engine::BoxCollider>();
        if (!box) box = gameObject()->AddComponent<engine::BoxCollider>();
        mCollider = engine::Ref<engine::BoxCollider>(box);
    }
    // Fits a flat box around the wall points at the base height. The touch ray in OnPress needs a
    // collider on this object to hit.
    float minX = mRayTests[0].x, maxX = minX, minZ = mRayTests[0].z, maxZ = minZ;
    for (const Vector3& p : mRayTests) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    box->size = Vector3(maxX - minX, 0, maxZ - minZ);
    box->center = Vector3((minX + maxX) / 2, mBaseHeight, (minZ + maxZ) / 2);
}

// Indexes the vertices in the order surface, rim, bottom centre. With P = 4 and C = 2, index 0 is
// the centre, 1 to 8 the two rings, 9 to 12 the rim and 13 the bottom centre. The last column of
// each band wraps round to the first.
void KXFluidWave::BuildIndices() {
    const int P = Precision, C = PrecisionCircle;
    const int V = static_cast<int>(mVertices.size()), E = mWaveVerticeEndIndex;
    auto ring = [P](int r, int c) { return 1 + r * P + (c % P); };
    auto rim = [E, P](int c) { return E + 1 + (c % P); };
    mIndices.clear();
    for (int i = 1; i <= P; ++i) mIndices.insert(mIndices.end(), {0, i == P ? 1 : i + 1, i});
    for (int r = 0; r + 1 < C; ++r)
        for (int c = 0; c < P; ++c) {
            // Each cell between two rings is split along the diagonal from A to D. BuildNeighbours
            // lists the same diagonal, so changing the split here means changing it there.
            const int A = ring(r, c), B = ring(r, c + 1), D = ring(r + 1, c + 1), Cc = ring(r + 1, c);
            mIndices.insert(mIndices.end(), {A, D, Cc, A, B, D});
        }
    // Wound the opposite way to the top fan, so that the bottom faces down.
    for (int c = 0; c < P; ++c) mIndices.insert(mIndices.end(), {V - 1, rim(c), rim(c + 1)});
    for (int c = 0; c < P; ++c) {
        const int Rc = rim(c), Rn = rim(c + 1), Oc = ring(C - 1, c), On = ring(C - 1, c + 1);
        mIndices.insert(mIndices.end(), {Rc, Oc, Rn, Oc, On, Rn});
    }
}

// Around ring vertex (r, c), turning from the x axis toward z: outward (r+1, c), (r+1, c+1), along the ring
// (r, c+1), inward (r-1, c), (r-1, c-1), back along the ring (r, c-1). The first ring's inner side is the
// centre, the last ring has no outer side.
void KXFluidWave::BuildNeighbours() {
    const int P = Precision, C = PrecisionCircle;
    // Adding P before the second remainder handles c - 1 at column 0: -1 becomes P - 1, where a
    // plain remainder would stay negative.
    auto ring = [P](int r, int c) { return 1 + r * P + ((c % P) + P) % P; };
    // Entry 0, the centre, sums its whole fan instead.
    m_neighbours.assign(static_cast<std::size_t>(mWaveVerticeEndIndex) + 1, Neighbours());
    for (int r = 0; r < C; ++r)
        for (int c = 0; c < P; ++c) {
            Neighbours& n = m_neighbours[static_cast<std::size_t>(ring(r, c))];
            auto add = [&n](int i) { n.index[static_cast<std::size_t>(n.count++)] = i; };
            if (r + 1 < C) {
                add(ring(r + 1, c));
                add(ring(r + 1, c + 1));
            }
            add(ring(r, c + 1));
            if (r > 0) {
                add(ring(r - 1, c));
                add(ring(r - 1, c - 1));
            } else {
                // All inner neighbours of the first ring fall together in the centre, so such a
                // vertex has 5 neighbours instead of 6 when there is a ring outside it.
                add(0);
            }
            add(ring(r, c - 1));
            // A vertex on the last ring has no surface beyond it, so its first and last neighbours
            // do not form a triangle.
            n.closed = r + 1 < C;
        }
}

// Recomputes the surface normals from the current vertices. The cross products are summed without
// normalising, so larger triangles weigh more. The rim and bottom entries are not touched and keep
// the upward value from Start.
void KXFluidWave::UpdateNormals() {
    const int P = Precision;
    // The centre: its whole fan, (V[i+1] - V[0]) x (V[i] - V[0]).
    Vector3 sum;
    for (int i = 1; i <= P; ++i) {
        const int next = i == P ? 1 : i + 1;
        sum += Vector3::Cross(mVertices[static_cast<std::size_t>(next)] - mVertices[0],
                              mVertices[static_cast<std::size_t>(i)] - mVertices[0]);
    }
    mNormals[0] = sum.Normalized();
    for (int v = 1; v <= mWaveVerticeEndIndex; ++v) {
        const Neighbours& n = m_neighbours[static_cast<std::size_t>(v)];
        const Vector3 at = mVertices[static_cast<std::size_t>(v)];
        Vector3 s;
        // A closed fan has as many triangles as neighbours, an open one has one fewer: 6
        // neighbours give 6 triangles, while the 4 of a last-ring vertex give 3.
        const int pairs = n.closed ? n.count : n.count - 1;
        for (int k = 0; k < pairs; ++k) {
            const Vector3 a = mVertices[static_cast<std::size_t>(n.index[static_cast<std::size_t>(k)])] - at;
            const Vector3 b = mVertices[static_cast<std::size_t>(n.index[static_cast<std::size_t>((k + 1) % n.count)])] - at;
            // The neighbours turn from x toward z, and z cross x points up, so b comes first to
            // make a flat surface's normal point upward.
            s += Vector3::Cross(b, a);
        }
        mNormals[static_cast<std::size_t>(v)] = s.Normalized();
    }
}

void KXFluidWave::Start() {
    // Returns before m_built is set, so Update does nothing for a rejected surface.
    if (Precision < 3 || PrecisionCircle < 1) {
        engine::Log::Error("KXFluidWave: a surface needs at least 3 vertices per ring and 1 ring, not " +
                               std::to_string(Precision) + " and " + std::to_string(PrecisionCircle),
                           this);
        return;
    }
    mBaseHeightDirty = true;
    mMesh = std::make_shared<engine::Mesh>("KXFluidWave");
    mMesh->MarkDynamic();
    auto* filter = gameObject()->GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = mMesh;
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
    mMeshRender = engine::Ref<engine::MeshRenderer>(renderer);
    auto material = std::make_shared<engine::Material>(KXSurfaceKernels::ShaderNamed(KXSurfaceKernels::FLUID_WAVE));
    material->SetColor(mColor);
    material->SetFloat(SMOOTH, mSmoothValue);
    renderer->SetSharedMaterial(material);

    const int P = Precision, C = PrecisionCircle;
    // P * C ring vertices, P on the rim and 2 centres: 14 for P = 4 and C = 2. The buffers are
    // sized here once, so Precision and PrecisionCircle must keep their values afterwards.
    const std::size_t V = static_cast<std::size_t>(P) * C + P + 2;
    mWaveVerticeEndIndex = P * C;
    mVertices.assign(V, Vector3::zero);
    mColors.assign(V, engine::Color::white);
    mNormals.assign(V, Vector3::up);
    // Two fans of 3 indices per column, C - 1 bands of 6 and a wall of 6 add up to 6C + 6 per
    // column.
    mIndices.reserve(static_cast<std::size_t>(P) * (6 * C + 6));
    mRayTests.assign(static_cast<std::size_t>(P), Vector3::zero);

    // The order matters because both steps share mRayTests: the surface takes its points from the
    // rays at base height before the rays at height 0 overwrite them for the rim.
    UpdateHeight();
    CalcEdgeRayTests(Vector3::zero);
    for (int c = 0; c < P; ++c) {
        Vector3 p = mRayTests[static_cast<std::size_t>(c)];
        p.y = 0;
        mVertices[static_cast<std::size_t>(mWaveVerticeEndIndex + 1 + c)] = p;
    }
    mVertices[V - 1] = Vector3::zero;
    BuildIndices();
    BuildNeighbours();

    mMesh->colors = mColors;
    // Gives the mesh arrays their full length; Update copies into them in place and does not
    // resize them.
    mMesh->vertices = mVertices;
    mMesh->normals = mNormals;
    mMesh->SetTriangles(mIndices);
    m_built = true;
}

void KXFluidWave::Update() {
    if (!m_built) return;
    // Comes before the wave pass, which needs the new x and z and adds its offsets on top of the
    // new base height.
    if (mBaseHeightDirty) UpdateHeight();

    for (int v = 0; v <= mWaveVerticeEndIndex; ++v) {
        Vector3& p = mVertices[static_cast<std::size_t>(v)];
        const Vector2 at(p.x, p.z);
        // Each height starts again from the base, so wave offsets do not build up over frames. The
        // clamp at 0 keeps the surface from sinking through the bottom.
        float y = mBaseHeight;
        for (const KXWaveInfo& w : mWaves) y += CalcWaveDepth(w, at);
        p.y = std::max(0.0f, y);
    }
    std::copy(mVertices.begin(), mVertices.end(), mMesh->vertices.begin());

    const float dt = engine::Time::deltaTime();
    // Keeps the last due index and erases after the loop, so no index shifts while it is in use.
    // One wave goes per frame: if waves 0 and 2 are due, 2 goes now and 0 in the next Update.
    int due = -1;
    for (std::size_t i = 0; i < mWaves.size(); ++i) {
        KXWaveInfo& w = mWaves[i];
        w.Time += dt;
        // With Duration 2 and DestoryDelay 1 a wave is removed once its Time reaches 3; a negative
        // Duration keeps it for good.
        if (w.Duration >= 0 && w.Time > w.Duration && w.Time - w.Duration >= w.DestoryDelay) due = static_cast<int>(i);
    }
    if (due >= 0) mWaves.erase(mWaves.begin() + due);

    // Has to follow the height pass, since normals and bounds are both derived from the moved
    // vertices.
    UpdateNormals();
    std::copy(mNormals.begin(), mNormals.end(), mMesh->normals.begin());
    mMesh->RecalculateBounds();

    if (IsDebug) {
        m_debugLines.clear();
        const engine::Transform* t = transform();
        // Covers the rim and bottom vertices as well, one unit-direction line each, rebuilt every
        // frame in world space.
        for (std::size_t v = 0; v < mVertices.size(); ++v) {
            const Vector3 from = t->TransformPoint(mVertices[v]);
            m_debugLines.emplace_back(from, from + t->TransformDirection(mNormals[v]));
        }
        engine::Log::Info(WAVE_COUNT + std::to_string(mWaves.size()), this);
    }
}
