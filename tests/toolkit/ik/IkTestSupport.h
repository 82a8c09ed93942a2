#pragma once
// A runtime on a simulated 60 frames-per-second clock, bone objects and rotation checks for the joint tests.
// Tolerances: 0.05 degrees for rotations, 1e-3 world units for positions, unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/math/MathAssertions.h"

namespace iktest {

using namespace engine;

constexpr float FRAME = 1.0f / 60;
constexpr float DEGREES = 0.05f;
constexpr float UNITS = 1e-3f;

inline testing::AssertionResult SameTurn(const Quaternion& actual, const Quaternion& expected, float degrees = DEGREES) {
    return mathtest::SameRotation(actual, expected, degrees);
}
inline testing::AssertionResult NearPoint(const Vector3& actual, const Vector3& expected, float tolerance = UNITS) {
    return mathtest::Near(actual, expected, tolerance);
}

// The angle of a rotation, 0 .. 180 degrees.
inline float TurnAngle(const Quaternion& q) { return Quaternion::Angle(Quaternion::identity, q); }

// Sets a transform's local rotation in Update each frame, as an animation would.
class PoseDriver : public Component {
public:
    Quaternion pose = Quaternion::identity;
    void Update() override { transform()->SetLocalRotation(pose); }
};

class JointFixture : public testing::Test {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Step(FRAME);
    }
    // An object at a local position under parent (or at the scene root).
    SceneObject* Make(const std::string& name, Vector3 localPosition, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) o->SetParent(parent, false);
        o->transform()->SetLocalPosition(localPosition);
        return o;
    }
    // Objects one unit apart along +y, each a child of the one before.
    std::vector<SceneObject*> Chain(int count, SceneObject* parent = nullptr) {
        std::vector<SceneObject*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Make("bone" + std::to_string(i), i == 0 ? Vector3::zero : Vector3::up, i == 0 ? parent : out.back()));
        return out;
    }

    Runtime runtime;
};

} // namespace iktest
