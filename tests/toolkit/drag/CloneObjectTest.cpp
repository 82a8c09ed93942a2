// Copies that fly out and back, on the tween clock (0.05 s frames, so the 0.2 s defaults take four frames).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/CloneObject.h"

using namespace engine;

namespace {

constexpr float FRAME = 0.05f;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The card at (1, 2, 0) has a hidden child Front and a visible child Back with a Face under it, so
// showing and hiding can both be seen to change something. The component sits on the card itself
// and takes it as its target by default.
class CloneObjectTest : public ::testing::Test {
protected:
    CloneObjectTest() {
        RegisterToolkitTypes();
        card = SceneObject::Create("Card");
        card->transform()->SetPosition(Vector3(1, 2, 0));
        front = SceneObject::Create("Front");
        front->SetParent(card, false);
        front->SetActive(false);
        back = SceneObject::Create("Back");
        back->SetParent(card, false);
        SceneObject::Create("Face")->SetParent(back, false);
        tray = SceneObject::Create("Tray");
        tray->transform()->SetPosition(Vector3(0, -5, 0));
        cloner = card->AddComponent<CloneObject>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(FRAME);
    }
    // Needs a living copy: before a Clone call and after the copy is gone, there is no object to
    // ask.
    Vector3 CopyAt() const { return cloner->clone->transform()->position(); }

    // Declared before the runtime, so the capture is built first and destroyed last and spans the
    // runtime's whole life.
    test_support::LogCapture log;
    Runtime rt;
    SceneObject* card = nullptr;
    SceneObject* front = nullptr;
    SceneObject* back = nullptr;
    SceneObject* tray = nullptr;
    CloneObject* cloner = nullptr;
    int calls = 0;
    CloneObject::Callback count = [this] { ++calls; };
};

TEST_F(CloneObjectTest, WithTheDefaultsACopyFliesToThePointAtUnchangedScaleAndCallsBackOnce) {
    EXPECT_EQ(cloner->target.Get(), card);
    card->transform()->SetLocalScale(Vector3(2, 2, 2));
    // The destination is a world position. The tray at (0, -5, 0) becomes the parent, and the copy
    // still ends at (4, 2, 0) in the world.
    SceneObject* copy = cloner->Clone(tray->transform(), Vector3(4, 2, 0), count);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(cloner->clone.Get(), copy);
    EXPECT_EQ(copy->parent(), tray);
    ExpectNear(copy->transform()->position(), Vector3(1, 2, 0)); // made where the original is
    ExpectNear(cloner->originalPosition(), Vector3(1, 2, 0));
    // The id is spelled out from the instance id here, which pins its format; after the flight the
    // same question is put through TweenId().
    EXPECT_TRUE(Tweens::IsTweening(TweenId(std::to_string(cloner->GetInstanceID()) + "[CloneObject]")));

    // Two of the four frames. The bounds are wide because the test fixes no easing curve, only
    // that the copy is on its way.
    Frames(2);
    EXPECT_GT(CopyAt().x, 1.5f);
    EXPECT_LT(CopyAt().x, 4.0f);
    EXPECT_EQ(calls, 0);
    Frames(2);
    ExpectNear(CopyAt(), Vector3(4, 2, 0));
    // The scale goes to (1, 1, 1), the original's own scale under a parent of scale 1.
    ExpectNear(copy->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(calls, 1);
    // As long again as the flight itself, to show that the callback does not repeat.
    Frames(4);
    EXPECT_EQ(calls, 1);
    ExpectNear(card->transform()->position(), Vector3(1, 2, 0)); // the original stays
    EXPECT_FALSE(Tweens::IsTweening(TweenId(cloner->TweenId())));
}

TEST_F(CloneObjectTest, OffsetScaleAndAngleShapeTheAppearance) {
    cloner->offset = Vector3(0, 1, 0);
    cloner->scale = Vector3(0.5f, 0.5f, 0.5f);
    cloner->angle = Vector3(0, 0, 90);
    // At 0.05 s a frame this takes eight frames, so after seven the copy must still be short of
    // its end.
    cloner->cloneDuration = 0.4f;
    SceneObject* copy = cloner->Clone(nullptr, Vector3(-3, 2, 0), nullptr);
    Frames(7);
    EXPECT_GT(CopyAt().x, -3.0f);
    Frames(1);
    // The offset is added to the destination: (-3, 2, 0) + (0, 1, 0).
    ExpectNear(CopyAt(), Vector3(-3, 3, 0));
    ExpectNear(copy->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(copy->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

struct DestroyCase {
    const char* name;
    bool reverseBack;
};

class CloneObjectDestroyTest : public CloneObjectTest, public ::testing::WithParamInterface<DestroyCase> {};

// Stops the flight after two of its four frames and then removes the copy in one of two ways.
// Without the way back, the callback and the cleared reference come inside the call; with it, both
// wait until the copy has flown back.
TEST_P(CloneObjectDestroyTest, DuringTheAppearanceStopsItWhereItIs) {
    const bool reverse = GetParam().reverseBack;
    cloner->Clone(nullptr, Vector3(5, 2, 0), count);
    Frames(2);
    SceneObject* copy = cloner->clone.Get();
    const Vector3 halfway = CopyAt();
    ASSERT_GT(halfway.x, 1.5f);
    ASSERT_LT(halfway.x, 5.0f);
    // Taken while the copy is alive. It turns null once the object is really destroyed, which the
    // raw pointer could not show.
    Ref<SceneObject> copyRef(copy);

    int destroyed = 0;
    cloner->DestroyClone(reverse, [&] { ++destroyed; });
    if (!reverse) {
        // At once, in the same call.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(cloner->clone.Get(), nullptr);
        // The component lets go of the copy immediately, but the object itself is gone only after
        // a frame.
        Frames(1);
        EXPECT_EQ(copyRef.Get(), nullptr);
    } else {
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(cloner->clone.Get(), copy);
        Frames(1);
        // Back towards where it was made, from where the appearance stopped.
        EXPECT_LT(copy->transform()->position().x, halfway.x);
        EXPECT_GT(copy->transform()->position().x, 1.0f);
        // With the frame above this makes four, the full 0.2 s of the way back.
        Frames(3);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(cloner->clone.Get(), nullptr);
        Frames(1);
        EXPECT_EQ(copyRef.Get(), nullptr);
    }
    // The stopped flight had two frames left, so a callback that had survived would have fired by
    // now.
    Frames(4);
    EXPECT_EQ(calls, 0); // the stopped appearance never calls back
    EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloneObjectDestroyTest,
                         ::testing::Values(DestroyCase{"FliesBackWithReverseBack", true},
                                           DestroyCase{"RemovedAtOnceWithout", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloneObjectTest, ChildPathsAreShownAndHiddenAndAMissingOneIsSkippedWithAWarning) {
    cloner->displayList = {"Front", "Nope"};
    // Face is hidden through its own path, not merely along with its parent, so activeSelf is
    // false on both. A missing path between them does not keep the later entry from being handled.
    cloner->hideList = {"Back/Face", "Gone/Deep", "Back"};
    SceneObject* copy = cloner->Clone(nullptr, Vector3(1, 2, 0), nullptr);
    EXPECT_TRUE(copy->FindChild("Front")->activeSelf());
    EXPECT_FALSE(copy->FindChild("Back")->activeSelf());
    EXPECT_FALSE(copy->FindChild("Back/Face")->activeSelf());
    // The original's children are untouched.
    EXPECT_FALSE(front->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    auto warnings = log.Texts({LogType::Warning});
    // One warning for each missing path, in order: the display list is worked through before the
    // hide list.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("\"Nope\""), std::string::npos);
    EXPECT_NE(warnings[1].find("\"Gone/Deep\""), std::string::npos);
}

TEST_F(CloneObjectTest, DestroyCloneWithoutACopyStopsTheTweensAndCallsBack) {
    SceneObject* copy = cloner->Clone(nullptr, Vector3(5, 2, 0), count);
    Frames(1);
    Object::Destroy(copy); // someone else removed it
    Frames(1);
    // The same counter serves both callbacks, so the single call counted is the one from
    // DestroyClone; the flight was cut off after two frames. Although the way back is asked for,
    // there is no copy to fly, so the callback comes at once.
    cloner->DestroyClone(true, count);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Tweens::IsTweening(TweenId(cloner->TweenId())));
    EXPECT_EQ(cloner->clone.Get(), nullptr);
}

TEST_F(CloneObjectTest, ASecondCloneForgetsTheFirst) {
    SceneObject* first = cloner->Clone(nullptr, Vector3(3, 2, 0), nullptr);
    Frames(4);
    // The component remembers one copy. From here on DestroyClone concerns the second, and the
    // first is left to whoever holds a pointer to it.
    SceneObject* second = cloner->Clone(nullptr, Vector3(-3, 2, 0), nullptr);
    Frames(4);
    cloner->DestroyClone(false, nullptr);
    Frames(1);
    Ref<SceneObject> firstRef(first);
    EXPECT_NE(firstRef.Get(), nullptr); // stays in the scene
    ExpectNear(first->transform()->position(), Vector3(3, 2, 0));
    EXPECT_EQ(cloner->clone.Get(), nullptr);
    (void)second;
}

TEST_F(CloneObjectTest, ScriptsCloneAndDestroyWithCallbacks) {
    touchtest::ToolkitScript lua;
    ASSERT_TRUE(lua.state.SetGlobal("card", card));
    // The script makes its own component and gives it the card as target. Its globals copy,
    // cloner, arrived and gone outlive this call, which lets the later scripts check them after
    // C++ has run the frames. The duration is compared within bounds because 0.2 as a float is not
    // the same number in Lua.
    ASSERT_TRUE(lua.Run(R"(
        local c = CloneObject()
        c.target = card
        c.hideList:Add("Back")
        c.offset = Vector3(0, 1, 0)
        assert(c.cloneDuration > 0.19 and c.cloneDuration < 0.21)
        assert(c.scale.x == 1 and c.angle.z == 0 and c.displayList.Count == 0)
        arrived, gone = 0, 0
        copy = c:Clone(nil, Vector3(3, 2, 0), function() arrived = arrived + 1 end)
        assert(c.clone == copy)
        cloner = c
    )"));
    Frames(4);
    // The y of 3 is the destination's 2 plus the offset's 1.
    ASSERT_TRUE(lua.Run(R"(
        assert(arrived == 1, "arrived " .. arrived)
        local p = copy.transform.position
        assert(math.abs(p.x - 3) < 1e-4 and math.abs(p.y - 3) < 1e-4, tostring(p))
        assert(not copy.transform:Find("Back").gameObject.activeSelf)
        cloner:DestroyClone(true, function() gone = gone + 1 end)
    )"));
    Frames(4);
    ASSERT_TRUE(lua.Run(R"(
        assert(gone == 1)
        assert(cloner.clone == nil)
    )"));
}

} // namespace
