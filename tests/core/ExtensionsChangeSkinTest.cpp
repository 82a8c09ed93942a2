#include <gtest/gtest.h>

#include "core/services/Extensions.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

class ExtensionsChangeSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        SkeletonAssetKinds::Register();
        const auto root = Resources::Root();
        Resources::SetRoot(test_support::FixturePath("skeleton", "").parent_path().parent_path());
        hero = Resources::Load<SkeletonDataAsset>("skeleton/hero.skeleton.json");
        Resources::SetRoot(root);
        ASSERT_NE(hero, nullptr);
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    SkeletonGraphic* AddGraphic(const std::string& name) {
        auto* o = SceneObject::Create(name);
        o->SetParent(canvas, false);
        o->AddComponent<RectTransform>();
        auto* g = o->AddComponent<SkeletonGraphic>();
        g->skeletonDataAsset = hero;
        g->meshScale = 1;
        g->Initialize(true);
        return g;
    }
    static std::string Shown(const SkeletonGraphic* g, const std::string& slot) {
        const auto& a = g->skeleton()->FindSlot(slot)->attachment();
        return a ? a->name : "(none)";
    }
    // The atlas region a slot's region attachment shows.
    static std::string Picture(const SkeletonGraphic* g, const std::string& slot) {
        auto a = std::dynamic_pointer_cast<RegionAttachment>(g->skeleton()->FindSlot(slot)->attachment());
        return a && a->region ? a->region->name : "(none)";
    }

    Runtime rt;
    std::shared_ptr<SkeletonDataAsset> hero;
    SceneObject* canvas = nullptr;
};

} // namespace

TEST_F(ExtensionsChangeSkinTest, ShowsTheSkinOnThisGraphicAloneAndRebuildsItsMesh) {
    auto* one = AddGraphic("One");
    auto* two = AddGraphic("Two");
    one->RebuildIfDirty();
    const auto before = one->vertices();
    const auto blueEntries = hero->GetSkeletonData()->FindSkin("blue")->entries();

    Extensions::ChangeSkin(one, "blue");
    EXPECT_EQ(one->skeleton()->skin()->name(), "blue");
    EXPECT_EQ(Picture(one, "body"), "body-blue");
    EXPECT_FALSE(one->verticesDirty());
    ASSERT_EQ(one->vertices().size(), before.size());
    EXPECT_NE(one->vertices()[0].uv0.x, before[0].uv0.x); // the body's corners now sample the other picture

    EXPECT_EQ(two->skeleton()->skin(), nullptr);
    EXPECT_EQ(Picture(two, "body"), "body");
    EXPECT_EQ(hero->GetSkeletonData()->FindSkin("blue")->entries(), blueEntries);
    EXPECT_EQ(std::static_pointer_cast<RegionAttachment>(hero->GetSkeletonData()->defaultSkin()->GetAttachment(0, "body"))
                  ->region->name,
              "body");
}

TEST_F(ExtensionsChangeSkinTest, SetupPoseFirstThenThePlayingAnimationAgain) {
    auto* g = AddGraphic("Hint");
    g->state()->SetAnimation(1, "jump", false);
    g->Advance(0.3f); // the jump shows the cap from 0.2 seconds on
    g->skeleton()->SetAttachment("body", "");
    EXPECT_EQ(Shown(g, "hat"), "cap");
    Extensions::ChangeSkin(g, "red");
    EXPECT_EQ(Shown(g, "body"), "body"); // back from the setup pose
    EXPECT_EQ(Shown(g, "hat"), "cap");   // the animation keyed it again
}

TEST_F(ExtensionsChangeSkinTest, MissingSkinWarnsAndMissingGraphicIsAnError) {
    auto* g = AddGraphic("Hint");
    Extensions::ChangeSkin(g, "red");
    test_support::LogCapture log;
    Extensions::ChangeSkin(g, "green");
    EXPECT_EQ(g->skeleton()->skin()->name(), "red");
    EXPECT_TRUE(log.Has(LogType::Warning, "Skin not found: green"));
    EXPECT_THROW(Extensions::ChangeSkin(nullptr, "red"), NullReferenceError);
    auto* bare = SceneObject::Create("Bare");
    bare->SetParent(canvas, false);
    bare->AddComponent<RectTransform>();
    EXPECT_THROW(Extensions::ChangeSkin(bare->AddComponent<SkeletonGraphic>(), "red"), NullReferenceError);
}
