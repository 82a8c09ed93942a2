#include <gtest/gtest.h>

#include "core/services/ComponentSingleton.h"
#include "core/services/Singleton.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct Manager : ComponentSingleton<Manager> {
    int inits = 0;
    int disposes = 0;
    Manager* seenInInit = nullptr;
    void Init() override {
        ++inits;
        seenInInit = Instance(); // already remembered: no second instance
    }
    void Dispose() override { ++disposes; }
};

struct Other : ComponentSingleton<Other> {};

struct Plain : Singleton<Plain> {
    static inline int constructed = 0;
    static inline int inits = 0;
    static inline int disposes = 0;
    Plain() { ++constructed; }
    void Init() override { ++inits; }
    void Dispose() override { ++disposes; }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
    }
    Runtime rt;
    test_support::LogCapture log;
};

TEST_F(SingletonTest, FirstUseCreatesBootAndAnObjectNamedAfterTheType) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "Manager");
    ASSERT_NE(m->gameObject()->parent(), nullptr);
    EXPECT_EQ(m->gameObject()->parent()->name, "Boot");
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(m->seenInInit, m);
    EXPECT_EQ(Manager::Instance(), m);
    Other* o = Other::Instance();
    EXPECT_EQ(o->gameObject()->parent(), m->gameObject()->parent()); // one "Boot" for all
    EXPECT_EQ(o->gameObject()->scene(), rt.Scenes().persistentScene());
}

TEST_F(SingletonTest, AnInstanceInTheSceneIsFoundAndNotMoved) {
    SceneObject* placed = SceneObject::Create("Placed");
    Manager* m = placed->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->gameObject()->parent(), nullptr);
    EXPECT_EQ(SceneObject::Find("Boot"), nullptr);
}

TEST_F(SingletonTest, ADuplicateIsWarnedAboutAndRemovedAfterItsInit) {
    Manager* first = Manager::Instance();
    SceneObject* dupObject = SceneObject::Create("Dup");
    dupObject->SetParent(first->gameObject()->parent());
    Ref<Manager> dup(dupObject->AddComponent<Manager>());
    EXPECT_EQ(dup->inits, 1);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "Destroy unused instances of Manager   Boot has/have 2 child(ren)");
    rt.Step(0.02f);
    EXPECT_FALSE(dup);
    // The duplicate's destruction sets the quitting flag of the type, as any destruction does.
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(SingletonTest, AfterDestroySelfInstanceAnswersNoneAlsoInLaterScenes) {
    Manager* m = Manager::Instance();
    m->DestroySelf();
    EXPECT_EQ(m->disposes, 1);
    rt.Step(0.02f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    rt.Scenes().CreateScene("Later");
    rt.Step(0.02f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<Manager>(), nullptr);
}

TEST_F(SingletonTest, ANewRunStartsWithoutInstanceOrQuittingFlag) {
    Manager::Instance()->DestroySelf();
    rt.Step(0.02f);
    ASSERT_EQ(Manager::Instance(), nullptr);
    {
        Runtime next;
        EXPECT_NE(Manager::Instance(), nullptr);
    }
}

TEST_F(SingletonTest, PlainSingletonReleaseMakesANewOneWithoutDisposing) {
    Plain::constructed = Plain::inits = Plain::disposes = 0;
    Plain* a = Plain::Instance();
    EXPECT_EQ(Plain::Instance(), a);
    EXPECT_EQ(Plain::inits, 1);
    Plain::Release();
    Plain* b = Plain::Instance();
    EXPECT_EQ(Plain::constructed, 2);
    EXPECT_EQ(Plain::inits, 2);
    EXPECT_EQ(Plain::disposes, 0);
    (void)b;
}

} // namespace
