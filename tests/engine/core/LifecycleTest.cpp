/*
 * Checks the exact order in which component hooks fire, and what happens to handles once an object
 * is destroyed. Recorder components append "label.Hook" to one shared event list; each Case drives
 * a new Runtime through a few frames, and the list is then compared whole with the expected one,
 * so an extra, absent or misplaced hook fails. Some cases add "--" to the list to mark a boundary
 * between phases. The DestroyTest tests work without the list and look at Ref handles before and
 * after the frame that removes the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// Shared by every Recorder, so events of different objects land in one sequence. SetUp empties it,
// since it outlives each test's Runtime.
std::vector<std::string> g_events;

struct Recorder : Component {
    // The Awake callback has to come in through the constructor: on an active object Awake has
    // already run by the time AddComponent returns. onUpdate can be assigned afterwards.
    Recorder(std::string l, std::function<void(Recorder&)> a) : label(std::move(l)), onAwake(std::move(a)) {}
    std::string label;
    std::function<void(Recorder&)> onAwake, onUpdate;
    void Awake() override {
        // The event is recorded before the callback runs, here and in Update, so whatever the
        // callback triggers is listed after the hook that caused it.
        g_events.push_back(label + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
    void Start() override { g_events.push_back(label + ".Start"); }
    void Update() override {
        g_events.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};

Recorder* AddRecorder(SceneObject* o, const std::string& label, std::function<void(Recorder&)> onAwake = {}) {
    return o->AddComponent<Recorder>(label, std::move(onAwake)); // Awake runs inside this call
}

struct Case {
    const char* name;
    std::function<void(Runtime&)> run; // drives the runtime; events are recorded in g_events
    std::vector<std::string> expected;
};

class LifecycleTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        g_events.clear();
    }
};

TEST_P(LifecycleTest, HooksRunInOrder) {
    Runtime rt;
    GetParam().run(rt);
    // Compared while rt is still alive, so hooks fired by its teardown can't enter the list.
    EXPECT_EQ(g_events, GetParam().expected);
}

const float DT = 1.0f / 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTest,
    ::testing::Values(
        Case{"AddedToActiveObject",
             [](Runtime& rt) {
                 AddRecorder(SceneObject::Create("a"), "A");
                 // Awake and OnEnable must stand before this mark because AddComponent runs them
                 // itself; Start waits for the first frame and isn't repeated in the second.
                 g_events.push_back("--");
                 rt.Step(DT);
                 rt.Step(DT);
             },
             {"A.Awake", "A.OnEnable", "--", "A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}},
        Case{"CreatedDuringUpdate",
             [](Runtime& rt) {
                 auto* spawner = AddRecorder(SceneObject::Create("s"), "S");
                 rt.Step(DT);
                 // Drops the spawner's own first-frame events, so the expected list begins with
                 // the Update that creates B.
                 g_events.clear();
                 spawner->onUpdate = [](Recorder& self) {
                     // Without this the second frame would spawn another B.
                     self.onUpdate = nullptr;
                     // B joins the running frame partway: it gets Start and LateUpdate in this
                     // frame, but its first Update only in the next.
                     AddRecorder(SceneObject::Create("b"), "B");
                 };
                 rt.Step(DT);
                 g_events.push_back("--");
                 rt.Step(DT);
             },
             {"S.Update", "B.Awake", "B.OnEnable", "B.Start", "S.LateUpdate", "B.LateUpdate", "--", "S.Update",
              "B.Update", "S.LateUpdate", "B.LateUpdate"}},
        Case{"DestroyedInsideAwake",
             [](Runtime& rt) {
                 // The request doesn't cut the hook sequence short: OnEnable still follows Awake,
                 // and OnDisable and OnDestroy come as a pair. Start and Update never run, and the
                 // second frame would expose any late hook.
                 AddRecorder(SceneObject::Create("d"), "D", [](Recorder& r) { Object::Destroy(r.gameObject()); });
                 rt.Step(DT);
                 rt.Step(DT);
             },
             {"D.Awake", "D.OnEnable", "D.OnDisable", "D.OnDestroy"}},
        Case{"UnderInactiveParent",
             [](Runtime& rt) {
                 SceneObject* parent = SceneObject::Create("p");
                 parent->SetActive(false);
                 SceneObject* child = SceneObject::Create("c");
                 // Parented before the component is added. The child itself is active but its
                 // parent isn't, so even Awake is held back until the parent is activated; the
                 // first frame records nothing.
                 child->SetParent(parent);
                 AddRecorder(child, "C");
                 rt.Step(DT);
                 g_events.push_back("--");
                 parent->SetActive(true);
                 rt.Step(DT);
             },
             {"--", "C.Awake", "C.OnEnable", "C.Start", "C.Update", "C.LateUpdate"}},
        Case{"ReEnabled",
             [](Runtime& rt) {
                 auto* r = AddRecorder(SceneObject::Create("e"), "E");
                 rt.Step(DT);
                 // The disabled frame adds no events. Enabling again repeats OnEnable, but not
                 // Awake or Start.
                 r->SetEnabled(false);
                 rt.Step(DT);
                 r->SetEnabled(true);
                 rt.Step(DT);
             },
             {"E.Awake", "E.OnEnable", "E.Start", "E.Update", "E.LateUpdate", "E.OnDisable", "E.OnEnable",
              "E.Update", "E.LateUpdate"}},
        Case{"DisabledBeforeFirstFrameStartsWhenEnabled",
             [](Runtime& rt) {
                 auto* r = AddRecorder(SceneObject::Create("f"), "F");
                 // Disabled before any frame ran, so Start is still owed. It isn't lost: it runs
                 // in the first frame that finds the component enabled.
                 r->SetEnabled(false);
                 rt.Step(DT);
                 r->SetEnabled(true);
                 rt.Step(DT);
             },
             {"F.Awake", "F.OnEnable", "F.OnDisable", "F.OnEnable", "F.Start", "F.Update", "F.LateUpdate"}},
        Case{"ThrowingUpdateDoesNotStopTheFrame",
             [](Runtime& rt) {
                 auto* bad = AddRecorder(SceneObject::Create("x"), "X");
                 // Thrown after "X.Update" is recorded. The error costs neither Y its Update nor X
                 // its own LateUpdate in the same frame.
                 bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
                 AddRecorder(SceneObject::Create("y"), "Y");
                 rt.Step(DT);
             },
             {"X.Awake", "X.OnEnable", "Y.Awake", "Y.OnEnable", "X.Start", "Y.Start", "X.Update", "Y.Update",
              "X.LateUpdate", "Y.LateUpdate"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(DestroyTest, HandlesReadAsNoneAfterTheEndOfFrame) {
    Log::SetConsoleEcho(false);
    Runtime rt;
    SceneObject* o = SceneObject::Create("doomed");
    SceneObject* child = SceneObject::Create("child");
    child->SetParent(o);
    Ref<SceneObject> ref(o);
    // Watches a component of a child, to show that destroying the parent takes the whole subtree
    // with it.
    Ref<Transform> childTransform(child->transform());
    Object::Destroy(o);
    EXPECT_TRUE(ref);                 // still there for the rest of the frame
    EXPECT_TRUE(ref->IsDestroyRequested());
    rt.Step(DT);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(childTransform.IsNull());
    // Access through a dead handle throws instead of reading freed memory.
    EXPECT_THROW(ref->name, NullReferenceError);
    EXPECT_EQ(SceneObject::Find("doomed"), nullptr);
}

TEST(DestroyTest, DelayedDestroyWaitsForScaledTime) {
    Runtime rt;
    Ref<SceneObject> ref(SceneObject::Create("later"));
    Object::Destroy(ref.Get(), 0.5f);
    for (int i = 0; i < 20; ++i) rt.Step(0.02f);
    EXPECT_TRUE(ref); // 0.4 s
    // 26 steps make 0.52 s, clearly past the 0.5 s delay; 25 would land on the boundary, where
    // float rounding could decide the result.
    for (int i = 0; i < 6; ++i) rt.Step(0.02f);
    EXPECT_FALSE(ref);
}

} // namespace
