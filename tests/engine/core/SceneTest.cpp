/*
 * Exercises scenes and the objects in them: loading and unloading, lookup by path, messages by
 * name and reparenting. The fixture registers a scene source that serves JSON documents from a
 * map, so no files are involved. Load requests are followed by rt.Step before their effects are
 * checked, because activation happens inside a frame. Where an error is expected, a LogCapture
 * created beforehand collects it, as these calls report problems through the log and their return
 * value.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct Listener : Component {
    std::vector<std::string> received;
    // The return value tells the sender whether the message was handled. A payload must be a real
    // std::string: any_cast throws for another type, a string literal included. An empty argument
    // is recorded as "-".
    bool OnMessage(const std::string& method, const std::any& arg) override {
        if (method != "Ping") return false;
        received.push_back(arg.has_value() ? std::any_cast<std::string>(arg) : std::string("-"));
        return true;
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        rt.Scenes().AddSceneSource([this](const std::string& name) -> std::optional<std::string> {
            auto it = docs.find(name);
            // An empty result means that this source doesn't know the scene.
            if (it == docs.end()) return std::nullopt;
            return it->second;
        });
    }
    Runtime rt;
    // "Game" has no name of its own in its document, yet the load test expects the scene to be
    // called "Game": the requested name fills in.
    std::map<std::string, std::string> docs{
        {"Menu", R"({"name":"Menu","objects":[{"name":"Title","children":[{"name":"Logo"}]}]})"},
        {"Game", R"({"objects":[{"name":"Player"},{"name":"Hidden","active":false}]})"},
    };
};

TEST_F(SceneTest, KeptObjectSurvivesASingleLoadWhileTheRestGoes) {
    Ref<SceneObject> kept(SceneObject::Create("Boot"));
    Ref<SceneObject> child(SceneObject::Create("Manager"));
    child->SetParent(kept.Get());
    Ref<SceneObject> lost(SceneObject::Create("Temp"));
    // Only the parent is marked; "Manager" survives as its child, while the unmarked "Temp" goes
    // with the old scene.
    SceneObject::DontDestroyOnLoad(kept.Get());

    rt.Scenes().LoadScene("Menu");
    rt.Step(0.02f);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    EXPECT_FALSE(lost);
    EXPECT_EQ(rt.Scenes().GetActiveScene().name(), "Menu");
    ASSERT_NE(SceneObject::Find("Title/Logo"), nullptr);
    EXPECT_EQ(SceneObject::Find("/Logo"), nullptr); // a root-anchored path needs the root
    EXPECT_EQ(SceneObject::Find("Boot/Manager"), child.Get());
}

TEST_F(SceneTest, AsyncLoadHoldsActivationBackUntilReleased) {
    std::vector<std::string> loaded;
    rt.Scenes().sceneLoaded.Add([&](Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
    auto op = rt.Scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Set before the first frame, so the load can't activate on its own. It then waits at a
    // progress of 0.9, not done and without a sceneLoaded call, however many frames pass.
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) rt.Step(0.02f);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(loaded.empty());
    op->allowSceneActivation = true;
    rt.Step(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Game"}));
    // The load was additive, so the scene that was there from the start still counts.
    EXPECT_EQ(rt.Scenes().sceneCount(), 2);
    EXPECT_NE(SceneObject::Find("Player"), nullptr);
    EXPECT_EQ(SceneObject::Find("Hidden"), nullptr); // inactive objects are not found

    auto unload = rt.Scenes().UnloadSceneAsync("Game");
    ASSERT_TRUE(unload);
    rt.Step(0.02f);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(SceneObject::Find("Player"), nullptr);
    EXPECT_EQ(rt.Scenes().sceneCount(), 1);
    EXPECT_FALSE(rt.Scenes().UnloadSceneAsync(rt.Scenes().GetActiveScene())); // never the last one
}

TEST_F(SceneTest, UnknownSceneIsAClearError) {
    test_support::LogCapture capture;
    // A failed request gives a null operation, so callers have to check before using it. The
    // single logged error names the scene.
    EXPECT_EQ(rt.Scenes().LoadSceneAsync("Nowhere"), nullptr);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneTest, MessagesByNameReachHandlersAndNobodyHandlingIsNoError) {
    SceneObject* a = SceneObject::Create("a");
    Listener* la = a->AddComponent<Listener>();
    SceneObject* b = SceneObject::Create("b");
    Listener* lb = b->AddComponent<Listener>();
    SceneObject* off = SceneObject::Create("off");
    Listener* loff = off->AddComponent<Listener>();
    // Deactivated after its listener was added; the broadcast must pass it by.
    off->SetActive(false);

    test_support::LogCapture capture;
    EXPECT_TRUE(a->SendMessage("Ping", std::string("one")));
    SceneObject::SendMessageToAll("Ping", std::string("all"));
    // Unhandled messages only show up in the return value; no error is logged.
    EXPECT_FALSE(a->SendMessage("Unknown"));
    SceneObject::SendMessageToAll("Unknown");
    EXPECT_TRUE(capture.Errors().empty());
    // The same unheard message, but this option turns the lack of a receiver into one logged
    // error.
    a->SendMessage("Unknown", {}, SendMessageOptions::RequireReceiver);
    const auto errors = capture.Errors();

    EXPECT_EQ(la->received, (std::vector<std::string>{"one", "all"}));
    EXPECT_EQ(lb->received, (std::vector<std::string>{"all"}));
    EXPECT_TRUE(loff->received.empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalValues) {
    SceneObject* parent = SceneObject::Create("p");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    SceneObject* a = SceneObject::Create("a");
    a->transform()->SetPosition(Vector3(12, 4, 0));
    // Keeps the world position, so the local one is recomputed: (12 - 10) / 2 = 1 for x and 4 / 2
    // = 2 for y.
    a->SetParent(parent, true);
    EXPECT_NEAR(a->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(a->transform()->localPosition().x, 1, 1e-4);
    EXPECT_NEAR(a->transform()->localPosition().y, 2, 1e-4);
    SceneObject* b = SceneObject::Create("b");
    b->transform()->SetPosition(Vector3(1, 0, 0));
    // Keeps the local position instead, so the object moves in the world: 10 + 1 * 2 = 12.
    b->SetParent(parent, false);
    EXPECT_NEAR(b->transform()->position().x, 12, 1e-4);
    b->SetParent(a); // a child can't take its own ancestor: refused
    // b now sits under a, so this call would close a loop. It leaves a under its old parent.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), parent);
}

} // namespace
