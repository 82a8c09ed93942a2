// The fluid surface in a square container of box-collider walls: its mesh, ripples, level, press and normals.
#include <cmath>
#include <numbers>

#include "engine/input/InputSimulator.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/effects/EffectsTestSupport.h"
#include "toolkit/effects/KXFluidWave.h"

namespace {

using namespace effects_test;

constexpr float PI = std::numbers::pi_v<float>;

// Tests call Container() before they create the fluid, because the outer ring takes its shape from
// the colliders around it. RingVertex() reads through `fluid`, so Fluid(), or an assignment in the
// test itself, has to come first.
class KXFluidWaveTest : public EffectsTest {
protected:
    // Walls whose inner faces stand 7.5 from the centre on every side; `missing` names one left out.
    void Container(const std::string& missing = "") {
        struct Wall {
            const char* name;
            Vector3 centre, size;
        };
        // A wall centred at 8 and 1 thick has its inner face at 8 - 0.5 = 7.5. At 20 long the
        // walls overlap at the corners, so a slanting ray finds no gap.
        for (const Wall& w : {Wall{"+x", Vector3(8, 0, 0), Vector3(1, 10, 20)}, Wall{"-x", Vector3(-8, 0, 0), Vector3(1, 10, 20)},
                              Wall{"+z", Vector3(0, 0, 8), Vector3(20, 10, 1)}, Wall{"-z", Vector3(0, 0, -8), Vector3(20, 10, 1)}}) {
            if (missing == w.name) continue;
            SceneObject* o = SceneObject::Create(std::string("wall ") + w.name);
            o->transform()->SetPosition(w.centre);
            o->AddComponent<BoxCollider>()->size = w.size;
        }
    }
    KXFluidWave* Fluid() {
        SceneObject* o = SceneObject::Create("Fluid");
        fluid = o->AddComponent<KXFluidWave>();
        // Tests read the mesh, the ray hits and the collider straight after this call, so one
        // frame runs first.
        Frames(1);
        return fluid;
    }
    // Ring r (1-based) of column j.
    const Vector3& RingVertex(int r, int j) const {
        // Vertex 0 is the centre, so ring 1 starts at index 1. With 12 columns, ring 15 starts at
        // 1 + 14 * 12 = 169 and ends at 180. The reference points into mVertices and holds only
        // while that vector keeps its storage.
        return fluid->mVertices[static_cast<std::size_t>(1 + (r - 1) * fluid->Precision + j)];
    }
    KXFluidWave* fluid = nullptr;
};

TEST_F(KXFluidWaveTest, DefaultMeshLayout) {
    Container();
    Fluid();
    const Mesh& mesh = *fluid->mMesh;
    // One centre, 15 rings of 12, a rim of 12 and the bottom centre: 1 + 180 + 12 + 1 = 194.
    EXPECT_EQ(mesh.vertexCount(), 194);
    std::vector<int> indices = mesh.triangles();
    // The fan takes 36 indices, the 14 bands between rings 14 * 12 * 6 = 1008, the bottom 36 and
    // the side 72: 1152 in all. A shorter list has to stop the test here, since the slices below
    // would run past its end.
    ASSERT_EQ(indices.size(), 1152u);
    EXPECT_EQ(fluid->mWaveVerticeEndIndex, 180);
    // The centre fan, then the first ring quad, the bottom and the side wall.
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 3), (std::vector<int>{0, 2, 1}));
    // The twelfth fan triangle closes the circle, wrapping from vertex 12 back to vertex 1.
    EXPECT_EQ(std::vector<int>(indices.begin() + 33, indices.begin() + 36), (std::vector<int>{0, 1, 12}));
    EXPECT_EQ(std::vector<int>(indices.begin() + 36, indices.begin() + 42), (std::vector<int>{1, 14, 13, 1, 2, 14}));
    const std::size_t bottom = 36 + 14 * 12 * 6;
    // The bottom fan winds the opposite way to the top one, so it faces down.
    EXPECT_EQ(std::vector<int>(indices.begin() + bottom, indices.begin() + bottom + 3), (std::vector<int>{193, 181, 182}));
    const std::size_t side = bottom + 36;
    EXPECT_EQ(std::vector<int>(indices.begin() + side, indices.begin() + side + 6),
              (std::vector<int>{181, 169, 182, 169, 170, 182}));
    // The outer ring on the walls at the surface, the rim below it at 0, the bottom centre at the origin.
    EXPECT_NEAR(RingVertex(15, 0).x, 7.5f, 1e-4f);
    EXPECT_NEAR(RingVertex(15, 0).y, 1.0f, 1e-6f);
    EXPECT_NEAR(fluid->mVertices[181].x, 7.5f, 1e-4f);
    EXPECT_EQ(fluid->mVertices[181].y, 0.0f);
    EXPECT_EQ(fluid->mVertices[193], Vector3::zero);
    for (const Color& c : mesh.colors) EXPECT_EQ(c, Color::white);
}

TEST_F(KXFluidWaveTest, WallRaysTurnBySixPointTwoEightOverPrecision) {
    Container();
    Fluid();
    for (int j = 0; j < 12; ++j) {
        // The step uses 6.28, not two pi, and the difference shows: by column 11 the angle is
        // about 0.003 rad short, which shifts the hit by roughly 0.03 along the wall, far more
        // than the 1e-3 tolerance.
        const float a = j * 6.28f / 12;
        const Vector3& wall = fluid->mRayTests[static_cast<std::size_t>(j)];
        // A ray leaves the square through the side its larger component points at. Column 1, near
        // 30 degrees, gives 7.5 / 0.866 = 8.66, so the hit is at x = 7.5, z = 4.33.
        const float reach = 7.5f / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
        EXPECT_NEAR(wall.x, std::cos(a) * reach, 1e-3f) << j;
        EXPECT_NEAR(wall.z, std::sin(a) * reach, 1e-3f) << j;
    }
}

TEST_F(KXFluidWaveTest, AMissingWallBulgesOutToMaxRadius) {
    Container("+x");
    Fluid();
    // Ray 0 runs along +x and meets nothing, so it ends at 10. The outer ring and the rim below it
    // take the same distance.
    EXPECT_NEAR(fluid->mRayTests[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(RingVertex(15, 0).x, 10.0f, 1e-4f);
    EXPECT_NEAR(fluid->mVertices[181].x, 10.0f, 1e-4f);
    // The cosine of 3.14 is so close to -1 that the distance to the wall and the x of the hit
    // agree within the tolerance.
    EXPECT_NEAR(fluid->mRayTests[6].x, -7.5f / std::fabs(std::cos(6 * 6.28f / 12)), 1e-3f) << "the other side stays";
}

TEST_F(KXFluidWaveTest, AVertexTwoAndAHalfFromACentredRippleWaitsForTheFrontThenSwingsByThreeQuarters) {
    Container();
    Fluid();
    // Rings are 7.5 / 15 = 0.5 apart, so ring 5 lies at 2.5. The front moves at 5 a second and
    // arrives after 0.5 s; damping of 0.1 per unit leaves 1 - 0.25 = 0.75 of the height.
    const Vector3& probe = RingVertex(5, 0);
    ASSERT_NEAR(probe.x, 2.5f, 1e-4f);
    fluid->AddWaveInLocalPosition(Vector2(0, 0));
    float largest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // The age is read before the frame because the surface is shaped with the age the ripple
        // had before this frame's time is added. Reading it afterwards would put the expected
        // curve one frame ahead.
        const float time = fluid->mWaves[0].Time;
        Frames(1);
        const float rise = probe.y - 1.0f;
        if (time <= 0.5f) {
            EXPECT_NEAR(rise, 0.0f, 1e-6f) << "frame " << frame;
        } else {
            EXPECT_NEAR(rise, 0.75f * std::sin((time - 0.5f) * 3), 1e-4f) << "frame " << frame;
            largest = std::max(largest, std::fabs(rise));
        }
    }
    // The crest comes at 0.5 + (pi / 2) / 3, about 1.02 s, inside the 90 frames. Samples 1/60 s
    // apart come close enough to it to pass 0.749.
    EXPECT_GT(largest, 0.749f);
}

TEST_F(KXFluidWaveTest, RippleHeightByDistanceAndAge) {
    struct Case {
        const char* name;
        float time, distance, duration, expected;
    };
    // Height is 1 less 0.1 per unit of distance, less 0.5 for each second the local age exceeds
    // the duration. At time 2.5 and distance 2.5 the local age is 2, so 1 - 0.25 - 0.5 = 0.25. At
    // 3.5 the sum is -0.25 and is held at 0. A negative duration skips the fade.
    const Case cases[] = {
        {"before the front", 0.4f, 2.5f, 1, 0},
        {"full strength, weakened by distance", 1.0f, 2.5f, 1, 0.75f},
        {"one second past the duration", 2.0f, 0, 1, 0.5f},
        {"past the duration and far", 2.5f, 2.5f, 1, 0.25f},
        {"faded out, never negative", 3.5f, 0, 1, 0},
        {"forever", 100, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXWaveInfo w;
        w.Time = c.time;
        w.MoveSpeed = 5;
        w.MaxRange = 1;
        w.Duration = c.duration;
        w.Damping = 0.1f;
        w.DestoryDamping = 0.5f;
        w.DestoryDelay = 6;
        // The local age counts from the front's arrival at this distance, not from the ripple's
        // start.
        const float local = std::max(0.0f, c.time - c.distance / 5);
        // A frequency that puts the swing at its crest.
        w.Frequency = local > 0 ? PI / 2 / local : 1;
        EXPECT_NEAR(KXFluidWave::CalcWaveDepth(w, Vector2(c.distance, 0)), c.expected, 1e-5f);
    }
}

TEST_F(KXFluidWaveTest, RipplesGoSevenSecondsAfterTheyStartOneAFrame) {
    Container();
    Fluid();
    fluid->AddWaveInLocalPosition(Vector2(1, 0));
    fluid->AddWaveInLocalPosition(Vector2(2, 0));
    Frames(419);
    ASSERT_EQ(fluid->mWaves.size(), 2u);
    // Due once 7 s have passed: the 420th frame, or the next one as the frame times add up.
    Frames(1);
    if (fluid->mWaves.size() == 2u) Frames(1);
    ASSERT_EQ(fluid->mWaves.size(), 1u) << "both are due; one goes";
    EXPECT_EQ(fluid->mWaves[0].Position, Vector2(1, 0)) << "the last due one went first";
    Frames(1);
    EXPECT_TRUE(fluid->mWaves.empty());
}

TEST_F(KXFluidWaveTest, RipplesOfNegativeDurationStay) {
    Container();
    Fluid();
    // The delay of 0 matters: duration plus delay is -1 here, so a plain comparison with the age
    // would remove the ripple at once.
    fluid->AddWaveInLocalPosition(Vector2(0, 0), 5, 1, 3, 0.1f, -1, 0.5f, 0);
    Frames(600);
    EXPECT_EQ(fluid->mWaves.size(), 1u);
}

TEST_F(KXFluidWaveTest, AnEleventhRippleIsDropped) {
    Container();
    Fluid();
    for (int i = 0; i < 11; ++i) fluid->AddWaveInLocalPosition(Vector2(static_cast<float>(i) / 10, 0));
    ASSERT_EQ(fluid->mWaves.size(), 10u);
    // The newcomer is the one refused: the ripple at 1.0 is missing and the one at 0.9 is still
    // last. The world-space call below meets the same limit.
    EXPECT_EQ(fluid->mWaves.back().Position, Vector2(0.9f, 0));
    fluid->AddWaveInWorldPosition(Vector3(0, 1, 0));
    EXPECT_EQ(fluid->mWaves.size(), 10u);
}

TEST_F(KXFluidWaveTest, WorldRipplesStartAtTheirLocalXAndZ) {
    Container();
    SceneObject* o = SceneObject::Create("Fluid");
    o->transform()->SetPosition(Vector3(1, 2, 3));
    fluid = o->AddComponent<KXFluidWave>();
    // Seven different values make a swapped parameter show up. No frame has run yet, so ripples
    // are accepted before the first one.
    fluid->AddWaveInWorldPosition(Vector3(2, 7, 1), 1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(fluid->mWaves.size(), 1u);
    const KXWaveInfo& w = fluid->mWaves[0];
    // (2, 7, 1) less the object's (1, 2, 3) is (1, 5, -2); the height is dropped and z becomes the
    // second coordinate.
    EXPECT_EQ(w.Position, Vector2(1, -2));
    EXPECT_EQ(w.MoveSpeed, 1);
    EXPECT_EQ(w.MaxRange, 2);
    EXPECT_EQ(w.Frequency, 3);
    EXPECT_EQ(w.Damping, 4);
    EXPECT_EQ(w.Duration, 5);
    EXPECT_EQ(w.DestoryDamping, 6);
    EXPECT_EQ(w.DestoryDelay, 7);
}

TEST_F(KXFluidWaveTest, AtLevelZeroTheSurfaceNeverDipsBelowZero) {
    Container();
    Fluid();
    fluid->SetBaseHeight(0);
    fluid->AddWaveInLocalPosition(Vector2(0, 0));
    fluid->AddWaveInLocalPosition(Vector2(3, 3));
    float highest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        // The range covers the centre and the rings, the vertices that ripples move; the rim and
        // the bottom lie beyond mWaveVerticeEndIndex.
        for (int v = 0; v <= fluid->mWaveVerticeEndIndex; ++v) {
            ASSERT_GE(fluid->mVertices[static_cast<std::size_t>(v)].y, 0.0f) << "vertex " << v << ", frame " << frame;
            highest = std::max(highest, fluid->mVertices[static_cast<std::size_t>(v)].y);
        }
    }
    EXPECT_GT(highest, 0.5f) << "crests still rise";
}

TEST_F(KXFluidWaveTest, ANewLevelMovesTheSurfaceAndThePressColliderNextFrame) {
    Container();
    Fluid();
    BoxCollider* box = fluid->mCollider.Get();
    ASSERT_NE(box, nullptr);
    // The collider spans the container, 2 * 7.5 = 15, and is flat, so a press lands at the level
    // itself.
    EXPECT_NEAR(box->size.x, 15, 1e-3f);
    EXPECT_EQ(box->size.y, 0);
    EXPECT_NEAR(box->size.z, 15, 1e-3f);
    EXPECT_NEAR(box->center.y, 1, 1e-6f);
    fluid->SetBaseHeight(2.5f);
    // Setting the level only marks it; the collider and the vertices change in the next frame,
    // which also clears the mark.
    EXPECT_TRUE(fluid->mBaseHeightDirty);
    Frames(1);
    EXPECT_FALSE(fluid->mBaseHeightDirty);
    EXPECT_NEAR(box->center.y, 2.5f, 1e-6f);
    EXPECT_NEAR(RingVertex(3, 4).y, 2.5f, 1e-6f);
    // Vertex 60 is ring 5, column 11. The mesh has to receive the working vertices, or the new
    // level would not be drawn.
    EXPECT_EQ(fluid->mMesh->vertices[60].y, fluid->mVertices[60].y);
    EXPECT_EQ(fluid->mVertices[181].y, 0.0f) << "the rim stays at the bottom";
}

TEST_F(KXFluidWaveTest, APressOnTheSurfaceStartsARippleAndTellsListeners) {
    Container();
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = Camera::MAIN_CAMERA_TAG;
    cameraObject->transform()->SetPosition(Vector3(0, 20, 0));
    cameraObject->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    cameraObject->AddComponent<Camera>();
    Fluid();
    std::vector<Object*> senders;
    fluid->OnTouch.Add([&](Object* sender) { senders.push_back(sender); });

    fluid->OnPress(true); // no finger down
    EXPECT_TRUE(fluid->mWaves.empty());

    InputSimulator::PressTouch(0, Vector2(20, 15));
    // A frame passes between moving the finger and pressing, so that the new touch state is in
    // place when OnPress() reads it.
    Frames(1);
    fluid->OnPress(false);
    EXPECT_TRUE(fluid->mWaves.empty()) << "a release does nothing";
    fluid->OnPress(true);
    ASSERT_EQ(fluid->mWaves.size(), 1u);
    // The camera looks straight down from above the origin, so the middle of its view lands on the
    // fluid's centre.
    EXPECT_NEAR(fluid->mWaves[0].Position.x, 0, 1e-3f);
    EXPECT_NEAR(fluid->mWaves[0].Position.y, 0, 1e-3f);
    EXPECT_EQ(senders, std::vector<Object*>{fluid});

    // Over the +x wall's top the wall is hit first.
    InputSimulator::MoveTouch(0, Vector2(34, 15));
    // The wall reaches y = 5 and the surface lies at 1, so the ray from above stops at the wall
    // and both counts stay at one.
    Frames(1);
    fluid->OnPress(true);
    EXPECT_EQ(fluid->mWaves.size(), 1u);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(KXFluidWaveTest, NormalsFaceUpAndTiltWithTheRipples) {
    Container();
    Fluid();
    Frames(1);
    for (int v = 0; v < fluid->mMesh->vertexCount(); ++v) {
        const Vector3& n = fluid->mMesh->normals[static_cast<std::size_t>(v)];
        EXPECT_NEAR(n.y, 1.0f, 1e-5f) << "vertex " << v;
    }
    fluid->AddWaveInLocalPosition(Vector2(0, 0));
    // After 40 frames, about 0.67 s, the front is some 3.3 out, so part of the surface slopes
    // while the outer rings are still flat.
    Frames(40);
    bool tilted = false;
    for (int v = 0; v <= fluid->mWaveVerticeEndIndex; ++v) {
        const Vector3& n = fluid->mNormals[static_cast<std::size_t>(v)];
        EXPECT_GT(n.y, 0.0f) << "vertex " << v;
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
        if (n.y < 0.99f) tilted = true;
    }
    EXPECT_TRUE(tilted);
}

TEST_F(KXFluidWaveTest, ColourAndSmoothnessReachTheMaterial) {
    Container();
    Fluid();
    // The test keeps this one material, and the setters below have to write to it directly: no
    // frame runs before the values are read again.
    auto material = fluid->GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shader->name, "KXShader/Fluid Wave");
    EXPECT_EQ(material->color(), Color(0.1f, 0.8f, 1.0f, 0.9f));
    EXPECT_EQ(material->GetFloat("_Smooth"), 5.0f);
    fluid->SetColor(Color(1, 0, 0, 1));
    fluid->SetSmoothValue(2);
    EXPECT_EQ(material->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(material->GetFloat("_Smooth"), 2.0f);
}

TEST_F(KXFluidWaveTest, DebugKeepsTheNormalLinesAndLogsTheRippleCount) {
    Container();
    Fluid();
    test_support::LogCapture log;
    fluid->IsDebug = true;
    fluid->AddWaveInLocalPosition(Vector2(0, 0));
    Frames(1);
    EXPECT_TRUE(log.HasLine(LogType::Log, "Wave Count: 1"));
    // There is one line per vertex, from the vertex to the vertex plus its normal. The bottom
    // centre is at the origin, so its line ends at up.
    ASSERT_EQ(fluid->debugNormalLines().size(), 194u);
    EXPECT_EQ(fluid->debugNormalLines()[193].first, Vector3::zero);
    EXPECT_EQ(fluid->debugNormalLines()[193].second, Vector3::up);
}

TEST_F(KXFluidWaveTest, ASurfaceWithTooFewVerticesIsRefused) {
    test_support::LogCapture log;
    SceneObject* o = SceneObject::Create("Fluid");
    // The object is inactive while the component is added, so that Precision is already 2 when the
    // component first starts.
    o->SetActive(false);
    auto* bad = o->AddComponent<KXFluidWave>();
    bad->Precision = 2;
    o->SetActive(true);
    Frames(3);
    // Three frames give one error, so the refusal is not repeated every frame.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(bad->mMesh, nullptr);
    // Adding a ripple and running a frame without a mesh must not crash; nothing is checked after
    // it.
    bad->AddWaveInLocalPosition(Vector2(0, 0));
    Frames(1);
}

} // namespace
